// Opens the page in Debian's Chromium as a phone's screen (412 x 915 CSS
// pixels at a pixel ratio of 2.625, touch) and writes what it shows after
// `seconds` of real time; the page's console is printed as it arrives. With
// `tap` ("x,y" in CSS pixels) a finger taps there 2 s before the capture.
//   node web/screenshot.js ADDRESS OUT.png [seconds] [tap]
const {launch, openPhonePage, wait} = require('./phone.js');

(async () => {
  const [address, out, seconds = '8', tap = ''] = process.argv.slice(2);
  if (!address || !out) {
    console.error('usage: node web/screenshot.js ADDRESS OUT.png [seconds]');
    process.exit(2);
  }
  const browser = await launch();
  try {
    const {page} = await openPhonePage(browser, {echo: true});
    await page.goto(address);
    if (tap) {
      const [x, y] = tap.split(',').map(Number);
      await wait(Math.max(0, Number(seconds) * 1000 - 2000));
      await page.touchscreen.tap(x, y);
      await wait(2000);
    } else {
      await wait(Number(seconds) * 1000);
    }
    await page.screenshot({path: out});
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// Opens the page in Debian's Chromium as a phone's screen (412 x 915 CSS
// pixels at a pixel ratio of 2.625, touch) and writes what it shows after
// `seconds` of real time; the page's console is printed as it arrives. With
// `tap` ("x,y" in CSS pixels) a finger taps there 2 s before the capture.
//   node web/screenshot.js ADDRESS OUT.png [seconds] [tap]
const puppeteer = require('puppeteer-core');

(async () => {
  const [address, out, seconds = '8', tap = ''] = process.argv.slice(2);
  if (!address || !out) {
    console.error('usage: node web/screenshot.js ADDRESS OUT.png [seconds]');
    process.exit(2);
  }
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    // The song server's certificate is our own; SwiftShader draws WebGL 2 without a GPU.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-certificate-errors',
           '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    const page = await browser.newPage();
    await page.emulate({
      viewport: {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
      userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
    });
    page.on('console', (message) => console.log(message.text()));
    page.on('pageerror', (error) => console.log('page error: ' + error.message));
    await page.goto(address);
    // Real time: the page's worker threads and its frames do not follow a virtual clock.
    const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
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

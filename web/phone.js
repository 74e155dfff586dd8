// Debian's Chromium, headless, driven by puppeteer-core as a phone's screen:
// 412 x 915 CSS pixels at a pixel ratio of 2.625 (captures are 1082 x 2402),
// touch, a phone's user agent. Shared by the capture by hand (screenshot.js),
// the browser test (browser-test.js) and the figures bench (bench/web_figures.js).
const puppeteer = require('puppeteer-core');

const kScreen = {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true};
const kUserAgent =
    'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36';

async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: 'new',
    // The song server's certificate is our own; SwiftShader draws WebGL 2
    // without a GPU; sound may start without a tap, as a test has none.
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-certificate-errors',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// A new page with the phone's screen. Every console line is kept in `lines`
// (and printed as it arrives when `echo`); `waitFor(test, ms, what)` resolves
// with the first line, already seen or still to come, that `test` accepts,
// and rejects with `what` after `ms` of real time.
async function openPhonePage(browser, {echo = false} = {}) {
  const page = await browser.newPage();
  await page.emulate({viewport: kScreen, userAgent: kUserAgent});
  const lines = [];
  const waiters = [];
  const take = (text) => {
    lines.push(text);
    if (echo) console.log(text);
    for (let i = waiters.length - 1; i >= 0; --i) {
      if (waiters[i].test(text)) waiters.splice(i, 1)[0].resolve(text);
    }
  };
  page.on('console', (message) => take(message.text()));
  page.on('pageerror', (error) => take('page error: ' + error.message));
  const waitFor = (test, ms, what, from = 0) => {
    const seen = lines.slice(from).find(test);
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const waiter = {test, resolve};
      waiters.push(waiter);
      setTimeout(() => {
        const at = waiters.indexOf(waiter);
        if (at < 0) return;
        waiters.splice(at, 1);
        reject(new Error(`${what}: not seen within ${(ms / 1000).toFixed(0)} s`));
      }, ms);
    });
  };
  return {page, lines, waitFor};
}

// Real time: the page's worker threads and its audio do not follow a virtual clock.
const wait = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

module.exports = {kScreen, launch, openPhonePage, wait};

// The browser build's figures, on the served build in Debian's headless
// Chromium as a phone with an empty cache, in real time:
// - bytes downloaded before the loading screen shows, as the server sent them
//   (each answer's encoded length, headers included; songs excluded): goal <= 12 MB;
// - time from the page's request to the loading screen's first drawn frame
//   (the game's "the loading screen is shown" line) on loopback: goal <= 1.5 s;
// - intervals between the page's display frames during an autoplayed run at
//   60 fps: p50, p99 and max (reported; the goal is the display's 16.7 ms).
// Each figure is the median of kLoads page loads. The last line is for scripts:
// the goals and PASS or OVER.
//   node bench/web_figures.js ADDRESS       (run by scripts/web-test --bench)
const path = require('path');
const {launch, openPhonePage, wait} = require(path.join(__dirname, '..', 'web', 'phone.js'));

const kLoads = 3;
const kByteGoal = 12e6;
const kSecondsGoal = 1.5;
const kRunSeconds = 20;
const kShown = 'the loading screen is shown';
const isSong = (url) => /\/quavira\/|\.mp3(\?|$)/.test(url);

// One load with an empty cache: what came over the wire until the loading screen, and when it showed.
async function load(address, {measureRun}) {
  const browser = await launch();
  try {
    const {page, waitFor} = await openPhonePage(browser);
    const client = await page.createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.setCacheDisabled', {cacheDisabled: true});
    const urls = new Map();
    const finished = [];
    let shown = false;
    client.on('Network.responseReceived', (event) => urls.set(event.requestId, event.response.url));
    client.on('Network.loadingFinished', (event) => {
      if (!shown) finished.push({url: urls.get(event.requestId) || '?', bytes: event.encodedDataLength});
    });
    if (measureRun) {
      // Every display frame's time, from the page's own frame callbacks.
      await page.evaluateOnNewDocument(() => {
        window.frameTimes = [];
        const tick = (time) => {
          window.frameTimes.push(time);
          requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
    }
    const start = process.hrtime.bigint();
    const navigation = page.goto(`${address}?autoplay&song=1009&runs=1&run-log=-`);
    await waitFor((line) => line.includes(kShown), 60000, 'the loading screen');
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    shown = true;
    await navigation;
    const files = finished.filter((file) => !isSong(file.url));
    const bytes = files.reduce((sum, file) => sum + file.bytes, 0);
    let intervals = [];
    if (measureRun) {
      await waitFor((line) => line.startsWith('{') && line.includes('"state":"GameRunning"'), 90000, 'the run');
      const from = await page.evaluate(() => window.frameTimes.length);
      await wait(kRunSeconds * 1000);
      const times = await page.evaluate((at) => window.frameTimes.slice(at), from);
      intervals = times.slice(1).map((time, i) => time - times[i]);
    }
    return {seconds, bytes, files, intervals};
  } finally {
    await browser.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

(async () => {
  const address = process.argv[2];
  if (!address) {
    console.error('usage: node bench/web_figures.js ADDRESS');
    process.exit(2);
  }
  const loads = [];
  for (let i = 0; i < kLoads; ++i) loads.push(await load(address, {measureRun: i === kLoads - 1}));
  const bytes = median(loads.map((one) => one.bytes));
  const seconds = median(loads.map((one) => one.seconds));
  for (const file of loads[0].files.sort((a, b) => b.bytes - a.bytes)) {
    console.log(`web_figures download ${(file.bytes / 1e6).toFixed(3).padStart(8)} MB  ${file.url}`);
  }
  console.log(`web_figures loads: ${loads.map((one) => `${(one.bytes / 1e6).toFixed(2)} MB in ${one.seconds.toFixed(2)} s`).join(', ')}`);
  const intervals = loads[loads.length - 1].intervals.sort((a, b) => a - b);
  if (intervals.length === 0) {
    console.log('web_figures: the run gave no frames; goals not measured OVER');
    process.exit(1);
  }
  const p50 = quantile(intervals, 0.5), p99 = quantile(intervals, 0.99), max = intervals[intervals.length - 1];
  console.log(`web_figures run: ${intervals.length} frame intervals over ${kRunSeconds} s (${(intervals.length / kRunSeconds).toFixed(1)} per second)`);
  const bytesOk = bytes <= kByteGoal;
  const secondsOk = seconds <= kSecondsGoal;
  const verdict = (ok) => (ok ? 'PASS' : 'OVER');
  console.log(`web_figures download=${(bytes / 1e6).toFixed(2)}MB(goal<=${kByteGoal / 1e6}) ${verdict(bytesOk)} ` +
              `to_loading_screen=${seconds.toFixed(2)}s(goal<=${kSecondsGoal}) ${verdict(secondsOk)} ` +
              `frame_ms p50=${p50.toFixed(1)} p99=${p99.toFixed(1)} max=${max.toFixed(1)}: ${verdict(bytesOk && secondsOk)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// The browser build in Debian's headless Chromium as a phone, in real time:
//   1. ?autoplay&song=1009 plays the song through the input path to its
//      results; its run log and summary come on the console: no miss, no
//      error, every landing heard within a frame of its chart time (1/60 s,
//      or the frame's own length when the page got that frame late);
//   2. a capture of the run in progress at the phone's resolution shows the
//      track (and the same check finds no track on the loading screen);
//   3. a reload finds the profile holding the gems the run paid;
//   4. a run started and steered with the page's own touches: a finger
//      dragged to the right moves the ball to the right.
//   node web/browser-test.js ADDRESS OUT_DIR    (run by scripts/web-test)
// The captures and the page's console (console.txt) stay in OUT_DIR. Any
// failure prints the console's tail and exits 1.
const fs = require('fs');
const path = require('path');
const {kScreen, launch, openPhonePage, wait} = require('./phone.js');
const {readPng} = require('./png.js');
const {pictureFigures, showsTrack} = require('./track-picture.js');

const kSong = 1009;
const kFrameSeconds = 1 / 60;
// A song is readied within this after the page is asked for (the data downloads, the loading screen shows 3 s).
const kReadyMs = 90000;

const failures = [];
const testStart = Date.now();
// Each check with the seconds since the test began.
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${((Date.now() - testStart) / 1000).toFixed(0).padStart(4)} s  ${what}`);
  if (!ok) failures.push(what);
}

// The run log's lines among the console's: whole JSON objects with an "event".
const isEvent = (line) => line.startsWith('{') && line.includes('"event":');
const eventsOf = (lines, from = 0) => lines.slice(from).filter(isEvent).map((line) => JSON.parse(line));
const figuresOf = (summary) =>
  Object.fromEntries([...summary.matchAll(/([A-Za-z]+)=([^ ]+)/g)].map((match) => [match[1], match[2]]));
const stateLine = (state) => (line) => isEvent(line) && JSON.parse(line).state === state;

async function capture(page, file) {
  await page.screenshot({path: file});
  console.log(`capture: ${file}`);
  return readPng(fs.readFileSync(file));
}

// 1 and 2: the autoplayed song to its results, with captures of the loading screen and of the run.
async function autoplayedSong(phone, address, outDir) {
  const {page, lines, waitFor} = phone;
  await page.goto(`${address}?autoplay&song=${kSong}&runs=1&run-log=-`);
  await waitFor((line) => line.includes('the loading screen is shown'), kReadyMs, 'the loading screen');
  const loading = await capture(page, path.join(outDir, 'loading-screen.png'));
  await waitFor(stateLine('GameRunning'), kReadyMs, 'the run starting');
  const blocks = eventsOf(lines).filter((event) => event.event === 'block');
  check(blocks.length > 100, `the run log lays out the song's blocks (${blocks.length})`);
  // Well into the run, with the track scrolling under the ball.
  await wait(6000);
  const run = await capture(page, path.join(outDir, 'run-in-progress.png'));
  check(run.width === Math.round(kScreen.width * kScreen.deviceScaleFactor) &&
            run.height === Math.round(kScreen.height * kScreen.deviceScaleFactor),
        `the capture has the phone's resolution (${run.width} x ${run.height})`);
  const runFigures = pictureFigures(run);
  check(showsTrack(runFigures), `the capture of the run shows the track (${JSON.stringify(runFigures)})`);
  const loadingFigures = pictureFigures(loading);
  check(!showsTrack(loadingFigures), `the same check finds no track on the loading screen (${JSON.stringify(loadingFigures)})`);

  const songSeconds = blocks.length > 0 ? blocks[blocks.length - 1].time : 300;
  const summary = await waitFor((line) => line.startsWith('summary '), (songSeconds + 60) * 1000, 'the summary line');
  console.log(summary);
  const figures = figuresOf(summary);
  check(figures.errors === '0', `no error was logged (errors=${figures.errors})`);
  check(figures.misses === '0', `no block was missed (misses=${figures.misses})`);
  check(figures.song === String(kSong), `the summary is of song ${kSong}`);

  const events = eventsOf(lines);
  const landings = events.filter((event) => event.event === 'landing');
  const ends = events.filter((event) => event.event === 'end');
  check(landings.length === blocks.length && landings.every((landing, i) => landing.block === i && landing.grounded),
        `every block was landed on, in order (${landings.length} landings of ${blocks.length} blocks)`);
  // The ball starts on the first block: its landing is the start, not a hop.
  const errors = landings.slice(1).map((landing) => landing.heard - blocks[landing.block].time);
  const worst = errors.reduce((a, b) => (Math.abs(b) > Math.abs(a) ? b : a), 0);
  const sorted = [...errors].sort((a, b) => a - b);
  const ms = (q) => (sorted.length > 0 ? (1000 * sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]).toFixed(1) : '-');
  console.log(`landing heard - chart time, ms: min ${ms(0)} p10 ${ms(0.1)} p50 ${ms(0.5)} p90 ${ms(0.9)} max ${ms(1)}`);
  // A landing is judged on a display frame: at 60 fps within 1/60 s of its
  // beat; when the page gets its frames late, within the length of the frame
  // that judged it (which the run log gives), and no nearer can be.
  const error = (landing) => Math.abs(landing.heard - blocks[landing.block].time);
  const late = landings.slice(1).filter((landing) => error(landing) > Math.max(kFrameSeconds, landing.frameSeconds));
  const within60 = landings.slice(1).filter((landing) => error(landing) <= kFrameSeconds).length;
  const frames = landings.slice(1).map((landing) => landing.frameSeconds).sort((a, b) => a - b);
  console.log(`landings within 1/60 s: ${within60} of ${errors.length}; the frames that judged them: ` +
              `median ${(1000 * (frames[Math.floor(frames.length / 2)] || 0)).toFixed(1)} ms, ` +
              `longest ${(1000 * (frames[frames.length - 1] || 0)).toFixed(1)} ms`);
  check(errors.length > 0 && late.length === 0,
        `every landing is heard within a frame of its chart time (worst ${(worst * 1000).toFixed(1)} ms` +
            (late.length > 0 ? `; ${late.length} off, first ${JSON.stringify(late[0])}` : '') + ')');
  check(ends.length === 1 && ends[0].gems > 0, `the results paid gems (${ends.length > 0 ? ends[0].gems : 'no end event'})`);
  const started = events.find((event) => event.event === 'run');
  return {gemsBefore: started ? started.gems : NaN, paid: ends.length > 0 ? ends[0].gems : NaN};
}

// 3: the reload, and 4: a run steered by the page's touches.
async function reloadAndSteer(phone, address, paid) {
  const {page, lines, waitFor} = phone;
  // The profile is written and saved to IndexedDB right after the results.
  await wait(3000);
  const from = lines.length;
  await page.goto(`${address}?song=${kSong}&run-log=-`);
  const runLine = await waitFor((line) => isEvent(line) && JSON.parse(line).event === 'run', kReadyMs, 'the song readied after the reload', from);
  const gems = JSON.parse(runLine).gems;
  check(gems === paid.gemsBefore + paid.paid,
        `after the reload the profile holds the gems the run paid (${gems}, before the run ${paid.gemsBefore}, paid ${paid.paid})`);

  // The ready screen starts the run at a tap (tapped again while it takes none yet).
  const centre = {x: kScreen.width / 2, y: kScreen.height / 2};
  let running = false;
  for (let attempt = 0; attempt < 10 && !running; ++attempt) {
    await wait(1000);
    await page.touchscreen.tap(centre.x, centre.y);
    running = await waitFor(stateLine('GameRunning'), 1500, 'the run', from).then(() => true, () => false);
  }
  check(running, 'a tap on the ready screen starts the run');
  if (!running) return;
  const landingsSoFar = () => eventsOf(lines, from).filter((event) => event.event === 'landing');
  await waitFor(() => landingsSoFar().length > 0, 10000, 'the first landing', lines.length).catch(() => {});
  const before = landingsSoFar();
  check(before.length > 0, 'the ball lands before the finger moves');
  if (before.length === 0) return;
  // One finger down in the lower middle, dragged 80 CSS pixels to the right, held.
  const y = kScreen.height * 0.75;
  await page.touchscreen.touchStart(centre.x, y);
  for (let step = 1; step <= 8; ++step) {
    await page.touchscreen.touchMove(centre.x + 10 * step, y);
    await wait(30);
  }
  const count = before.length;
  await waitFor(() => landingsSoFar().length > count, 10000, 'a landing after the drag', lines.length).catch(() => {});
  await page.touchscreen.touchEnd();
  const after = landingsSoFar();
  if (after.length <= count) {
    check(false, 'the ball lands (or misses) after the drag');
    return;
  }
  const moved = after[count].ballX - before[count - 1].ballX;
  check(moved > 0.1, `a drag to the right moved the ball to the right (by ${moved.toFixed(3)} units)`);
}

(async () => {
  const [address, outDir] = process.argv.slice(2);
  if (!address || !outDir) {
    console.error('usage: node web/browser-test.js ADDRESS OUT_DIR');
    process.exit(2);
  }
  fs.mkdirSync(outDir, {recursive: true});
  const browser = await launch();
  let phone;
  try {
    phone = await openPhonePage(browser);
    const paid = await autoplayedSong(phone, address, outDir);
    await reloadAndSteer(phone, address, paid);
  } catch (error) {
    check(false, error.message);
  } finally {
    await browser.close();
  }
  if (phone) fs.writeFileSync(path.join(outDir, 'console.txt'), phone.lines.join('\n') + '\n');
  if (failures.length > 0) {
    const tail = phone ? phone.lines.slice(-40) : [];
    console.log(`--- the page's console, last ${tail.length} lines ---\n${tail.join('\n')}\n---`);
    console.log(`browser test: ${failures.length} failed`);
    process.exit(1);
  }
  console.log(`browser test: all passed; the run in progress: ${path.join(outDir, 'run-in-progress.png')}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// The page's speed, as ratios to peers run side by side:
//   - the engine in node through the whole show (bench-engine.mjs) against the native program
//     headless on the same show, whole processes, alternating, the median of each (goal: 0.5 or
//     more), and the same with every frame's picture made as the page's worker makes it;
//   - the share of the page's main thread that is busy while the main scene plays in real time
//     in headless Chromium (goal: 10 % or less), with the show's pace, the pictures drawn and the
//     sound's quanta that found the queue empty.
//   node bench.mjs [ROUNDS]      (ROUNDS 0: the page alone)
import { execFile } from 'node:child_process';
import path from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { dataFile, launchChromium, nativeProgram, page as pagePath } from './support.mjs';

const run = promisify(execFile);
const rounds = Number(process.argv[2] || 3);
const here = path.dirname(fileURLToPath(import.meta.url));

// Whole-process seconds, and for the engine in node its own time (without node's start-up).
async function timed(file, args) {
  const start = process.hrtime.bigint();
  const { stdout } = await run(file, args, { maxBuffer: 1 << 24 });
  const whole = Number(process.hrtime.bigint() - start) / 1e9;
  const own = /engine ([0-9.]+) s/.exec(stdout);
  return own ? { whole, own: Number(own[1]) } : { whole, own: whole };
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const native = [];
const node = [];
const withPictures = [];
for (let i = 0; i < rounds; i++) {
  native.push(await timed(nativeProgram, ['--headless', `--dir=${path.dirname(dataFile)}`,
                                          '--menu=143', '--key=167s:esc']));
  node.push(await timed(process.execPath, [path.join(here, 'bench-engine.mjs')]));
  withPictures.push(await timed(process.execPath, [path.join(here, 'bench-engine.mjs'),
                                                   '--pictures']));
}
if (rounds > 0) {
const seconds = (ts, key) => ts.map((t) => t[key].toFixed(2)).join(' ');
const ratio = (a, b, key) => (median(a.map((t) => t[key])) / median(b.map((t) => t[key]))).toFixed(2);
console.log(`the whole show: native ${seconds(native, 'whole')} s; node ${seconds(node, 'own')} s ` +
            `(whole process ${seconds(node, 'whole')} s); node with every picture taken as RGBA ` +
            `${seconds(withPictures, 'own')} s`);
console.log(`engine speed in node / native: ${ratio(native, node, 'own')} (whole processes ` +
            `${ratio(native, node, 'whole')}; ${ratio(native, withPictures, 'own')} with the pictures)`);
}

const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 800 });
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => window.zorvaPage && zorvaPage.state === 'key');
  await page.keyboard.type('143');
  // The main scene, whose every frame is a new picture: reached as fast as it goes, then played
  // in real time.
  await page.evaluate(() => zorvaPage.holdAt(1900));
  await page.evaluate(() => zorvaPage.realTime());
  await page.waitForFunction(() => zorvaPage.audioState === 'running');
  await new Promise((r) => setTimeout(r, 3000));
  await page.evaluate(() => zorvaPage.startTap());
  const seconds = 20;
  const before = await page.metrics();
  const clockBefore = await page.evaluate(() => [zorvaPage.nowUs, zorvaPage.drawn]);
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await page.metrics();
  const clockAfter = await page.evaluate(() => [zorvaPage.nowUs, zorvaPage.drawn]);
  const tap = await page.evaluate(() => zorvaPage.takeTap().then((t) => ({ dry: t.dry })));
  const wall = after.Timestamp - before.Timestamp;
  const busy = after.TaskDuration - before.TaskDuration;
  const show = (clockAfter[0] - clockBefore[0]) / 1e6;
  console.log(`page in real time: main thread busy ${((busy / wall) * 100).toFixed(1)} % ` +
              `of ${wall.toFixed(1)} s; the show ran ${(show / wall).toFixed(3)} s a second, ` +
              `${((clockAfter[1] - clockBefore[1]) / wall).toFixed(1)} pictures drawn a second; ` +
              `sound quanta that found the queue empty: ${tap.dry}`);
} finally {
  await browser.close();
}

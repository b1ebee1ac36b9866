// The page in headless Chromium, opened from the file as a visitor would: the menu typed and
// clicked, the canvas against the native program's frames for the same inputs, the sound the
// worklet played against the card's, a key that turns the writer's page, Esc to the end picture
// and the offer to start again, a hidden tab that holds the show and its sound.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  bands, every, launchChromium, locate, mono, page as pagePath, pictureDifference, rms,
  runNative, sha256, webBuild,
} from './support.mjs';

const kSpace = 0x39;
const kEsc = 0x01;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One channel of interleaved stereo, from frame `from` on.
function side(interleaved, channel, scale, from = 0, count = interleaved.length / 2 - from) {
  const out = new Float32Array(count);
  for (let i = 0; i < count; i++) out[i] = interleaved[2 * (from + i) + channel] * scale;
  return out;
}

let browser;
let page;
const problems = [];

before(async () => {
  browser = await launchChromium();
  page = await browser.newPage();
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console: ${m.text()}`);
  });
  // The page from the file asks for nothing but its own parts.
  page.on('request', (r) => {
    if (!/^(file|data|blob):/.test(r.url())) problems.push(`request: ${r.url()}`);
  });
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(pathToFileURL(pagePath).href);
  await page.waitForFunction(() => window.zorvaPage && zorvaPage.state === 'key');
});

after(async () => {
  await browser?.close();
});

// The canvas's pixels, with the frame the page held at.
async function canvasAt(frame) {
  return page.evaluate(async (n) => {
    const held = await zorvaPage.holdAt(n);
    const c = document.getElementById('monitor');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { ...held, width: c.width, height: c.height, rgba: btoa(text) };
  }, frame).then((r) => ({ ...r, rgba: Buffer.from(r.rgba, 'base64') }));
}

async function expectFrames(frames, reference, label) {
  for (const n of frames) {
    const got = await canvasAt(n);
    assert.equal(got.held, n, `${label}: held at frame ${got.held}, not ${n}`);
    const want = reference.get(n);
    const difference = pictureDifference(got, want);
    assert.equal(difference, null, `${label}: frame ${n}: ${difference}`);
    assert.equal(sha256(got.rgba), sha256(want.rgba));
  }
}

// The shared run of the show: each test goes on from where the one before left it.
const intro = every(70, 2470, 160);
const pageKey = 2600;
const afterKey = [pageKey + 70, pageKey + 140, pageKey + 280];
let keyTime = 0;
const nativeWithoutKeys = runNative({ frames: [...intro, ...afterKey], timeLimit: '45s' });

test('the menu is answered by a click on its line and by typed digits', async () => {
  const box = await page.$eval('#monitor', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  // Row 3 of 25 is "   1. Gravis Ultrasound".
  await page.mouse.click(box.x + box.width / 4, box.y + (3.5 / 25) * box.height);
  // From its first frame on the show waits at the first frame the next test compares.
  await page.evaluate((n) => { zorvaPage.holdAt(n); }, intro[0]);
  await page.keyboard.type('43');
  await page.waitForFunction(() => zorvaPage.state === 'running');
});

test('the monitor is 4:3 and goes fullscreen on its button and comes back on F11', async () => {
  const shape = await page.$eval('#monitor', (c) => {
    const r = c.getBoundingClientRect();
    return r.width / r.height;
  });
  assert.ok(Math.abs(shape - 4 / 3) < 0.01, `the monitor's shape is ${shape}`);
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement?.id === 'screen');
  await page.keyboard.press('F11');
  await page.waitForFunction(() => document.fullscreenElement === null);
});

test('the canvas shows the native program\'s frames through the intro scenes', async () => {
  const native = await nativeWithoutKeys;
  await expectFrames(intro, native.frames, 'no keys');
});

test('a key turns the writer\'s page, as the same key at the same moment does natively', async () => {
  const held = await canvasAt(pageKey);
  keyTime = Math.round(held.nowUs * 1e6);
  await page.keyboard.down('Space');  // held: its make code stays in the keyboard's port
  const withKey = runNative({ frames: afterKey, timeLimit: '45s', scans: [[keyTime, kSpace]] });
  await expectFrames(afterKey, (await withKey).frames, 'Space held');
  const without = (await nativeWithoutKeys).frames.get(afterKey[2]);
  assert.notEqual(pictureDifference(await canvasAt(afterKey[2]), without), null,
                  'the page did not turn');
});

test('the worklet plays the card\'s sound: the same level and spectrum', async () => {
  const native = runNative({ timeLimit: '75s', wav: true, scans: [[keyTime, kSpace]] });
  await page.evaluate(() => zorvaPage.realTime());
  await sleep(1000);
  // The worklet plays once the engine has filled its queue; on a loaded machine that can take
  // longer than the first stretch, which is then tapped again (up to three times).
  let tap;
  for (let attempt = 0; attempt < 3; attempt++) {
    await page.evaluate(() => zorvaPage.startTap());
    await sleep(4000);
    tap = await page.evaluate(() => zorvaPage.takeTap());
    if (tap.frames.length / 2 > 3 * tap.rate) break;
  }
  const card = (await native).sound;
  assert.equal(tap.rate, card.rate, 'the audio context runs at the card\'s rate');
  const played = mono(Float32Array.from(tap.frames));
  assert.ok(played.length > 3 * tap.rate, `only ${played.length} frames tapped`);
  const reference = mono(card.samples, 1 / 32768);
  const at = locate(played, reference, card.rate);
  const same = reference.subarray(at, at + played.length);
  const identical = same.length === played.length && played.every((v, i) => v === same[i]);
  if (!identical) {
    // The regulator's correction stretched the sound by a few per mille: each channel at the
    // same level, the same spectrum.
    for (const channel of [0, 1]) {
      const level = 20 * Math.log10(rms(side(tap.frames, channel, 1)) /
                                    rms(side(card.samples, channel, 1 / 32768, at, played.length)));
      assert.ok(Math.abs(level) < 0.5,
                `channel ${channel}: level ${level.toFixed(2)} dB off (${tap.dry} quanta dry)`);
    }
    const got = bands(played, card.rate);
    const want = bands(same, card.rate);
    for (let i = 0; i < got.length; i++) {
      if (want[i].dB < -60) continue;  // nothing there to compare
      assert.ok(Math.abs(got[i].dB - want[i].dB) < 1.5,
                `band from ${got[i].from} Hz: ${got[i].dB.toFixed(1)} dB, wanted ${want[i].dB.toFixed(1)}`);
    }
  }
});

test('a hidden page holds the show and its sound, and both go on from there', async () => {
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState',
                          { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(300);
  const before = await page.evaluate(() => [zorvaPage.nowUs, zorvaPage.audioState]);
  await sleep(1500);
  const during = await page.evaluate(() => [zorvaPage.nowUs, zorvaPage.audioState]);
  assert.equal(during[0], before[0], 'the emulated PC ran on while hidden');
  assert.equal(during[1], 'suspended');
  await setHidden(false);
  await sleep(500);
  const later = await page.evaluate(() => [zorvaPage.nowUs, zorvaPage.audioState]);
  assert.equal(later[1], 'running');
  const ran = later[0] - during[0];
  assert.ok(ran > 200e3 && ran < 900e3, `${ran / 1000} ms of show in 500 ms after coming back`);
});

test('the served page, with its module and data file beside it, starts too', async () => {
  const served = path.join(webBuild, 'served');
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://127.0.0.1').pathname) || 'index.html';
    const file = path.join(served, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200).end(fs.readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const other = await browser.newPage();
  try {
    await other.goto(`http://127.0.0.1:${server.address().port}/`);
    await other.waitForFunction(() => window.zorvaPage && zorvaPage.state === 'key');
  } finally {
    await other.close();
    server.close();
  }
});

test('Esc fades to the end picture as natively, then the page offers to start again', async () => {
  const escFrame = (await page.evaluate(() => zorvaPage.frame)) + 100;
  const held = await canvasAt(escFrame);
  const escTime = Math.round(held.nowUs * 1e6);
  await page.keyboard.down('Escape');
  const end = [escFrame + 10, escFrame + 100, escFrame + 200, escFrame + 300];
  const native = await runNative({
    frames: end,
    timeLimit: `${Math.ceil(escTime / 1e12) + 20}s`,
    scans: [[keyTime, kSpace], [escTime, kEsc]],
  });
  await expectFrames(end, native.frames, 'Esc');
  await page.evaluate(() => zorvaPage.holdAt(Infinity));
  await page.waitForFunction(() => zorvaPage.state === 'ended');
  assert.equal(await page.evaluate(() => zorvaPage.exitCode), 0);
  assert.equal(await page.$eval('#offer', (o) => o.hidden), false);
  await page.keyboard.up('Space');
  await page.keyboard.up('Escape');
  await page.click('#offer button');
  await page.waitForFunction(() => zorvaPage.state === 'key');
  assert.equal(await page.$eval('#offer', (o) => o.hidden), true);
  assert.deepEqual(problems, []);
});

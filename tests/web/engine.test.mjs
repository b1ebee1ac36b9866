// The page's engine in node, without a browser: the quick check that the WebAssembly build runs
// the same show as the native program, frame for frame and sample for sample.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { dataFile, every, page, pictureDifference, runNative, startEngine } from './support.mjs';

const kSecondUs = 1e6;

// Runs the engine as fast as it goes to frame n; the picture on the monitor then.
function pictureAt(driver, n, last) {
  driver.run(Infinity, n);
  return driver.takePicture() || last;
}

test('the page is one file that names no other file and no host', () => {
  const html = fs.readFileSync(page, 'utf8');
  for (const [pattern, what] of [[/[a-z][a-z0-9+.-]*:\/\//i, 'an address'],
                                 [/\s(src|href)\s*=/i, 'a part outside the page']]) {
    const found = pattern.exec(html);
    assert.equal(found && html.slice(found.index - 40, found.index + 40), null, what);
  }
});

test('the sound menu takes its answers and ignores other keys', async () => {
  const d = await startEngine();
  d.run(1000);
  assert.equal(d.state, 'key');
  assert.equal(d.textRow(3).trimEnd(), '   1. Gravis Ultrasound');
  const printed = d.printed.length;
  d.type('9'.charCodeAt(0));
  d.type(27);
  d.run(1000);
  assert.equal(d.state, 'key');
  assert.equal(d.printed.length, printed, 'an ignored key printed something');
  d.type('1'.charCodeAt(0));
  d.run(1000);
  assert.match(d.printed.join('\n'), /Select Gus PORT/);
  assert.equal(d.nowUs, 0, 'the clock ran while the BIOS waited for a key');
});

test('frames and the card\'s sound equal the native program\'s for the same menu answers', async () => {
  const frames = [...every(70, 2870, 200), 2900];
  const native = runNative({ frames, timeLimit: '42s', wav: true });
  const d = await startEngine();
  d.captureCard(true);
  for (const c of '143') d.type(c.charCodeAt(0));
  let picture = null;
  const want = await native;
  for (const n of frames) {
    picture = pictureAt(d, n, picture);
    assert.equal(d.pictureNumber, n);
    assert.equal(pictureDifference(picture, want.frames.get(n)), null, `frame ${n}`);
  }
  const card = d.takeCaptured();
  const wav = want.sound;
  assert.equal(wav.rate, 44100, 'the card\'s rate, which the native WAV keeps unconverted');
  const common = Math.min(card.length, wav.samples.length);
  assert.ok(common > 2 * 40 * 44100, `only ${common / 2} frames of sound to compare`);
  let firstDifference = -1;
  for (let i = 0; i < common && firstDifference < 0; i++) {
    if (card[i] !== wav.samples[i]) firstDifference = i;
  }
  assert.equal(firstDifference, -1, `the sound differs from frame ${firstDifference >> 1} on`);
});

test('the sound\'s queue stays at its level for a worklet whose clock runs fast or slow', async () => {
  // A worklet played in simulation, its clock off the wall clock by a few per mille: the engine
  // runs in slices of 4 ms of the wall clock, as the page's worker does.
  for (const drift of [1.0015, 0.9985]) {
    const d = await startEngine();
    for (const c of '143') d.type(c.charCodeAt(0));
    let queue = 0;
    let playing = false;
    let taken = 0;
    let clears = 0;
    let dry = 0;
    let lowest = Infinity;
    let highest = 0;
    let rate = 44100;
    for (let wall = 0; wall < 40000; wall += 4) {
      d.run(wall * 1000, Infinity, wall);
      const b = d.takeSound();
      if (b) {
        if (b.clearFirst) {
          queue = 0;
          clears = b.clears;
          if (wall > 8000) assert.fail(`the queue was cleared at ${wall} ms`);
        }
        if (b.pauseFirst) playing = false;
        queue += b.frames.length / 2;
        if (b.startAfter) playing = true;
        taken = b.sent;
        rate = b.rate;
      }
      if (playing) {
        const want = (4 / 1000) * rate * drift;
        if (queue < want && wall > 8000) dry += 1;
        queue = Math.max(0, queue - want);
        if (wall > 20000) {
          lowest = Math.min(lowest, queue / rate);
          highest = Math.max(highest, queue / rate);
        }
      }
      d.reportSound(queue, taken, clears, wall);
    }
    assert.equal(dry, 0, `drift ${drift}: the queue ran dry`);
    assert.ok(lowest > 0.002 && highest < 0.08,
              `drift ${drift}: the queue between ${lowest * 1000} and ${highest * 1000} ms`);
    const correction = d.soundCorrection;
    assert.ok(drift > 1 ? correction > 1 : correction < 1,
              `drift ${drift}: correction ${correction}`);
  }
});

test('the DOS switches reach the program as natively', async () => {
  const frame = 2600;  // the main scene: bars and stars would show
  const native = runNative({ frames: [frame], timeLimit: '40s', switches: ['-3D', '-S'] });
  const plain = runNative({ frames: [frame], timeLimit: '40s' });
  const d = await startEngine({ commandTail: ' -3D -S' });
  for (const c of '143') d.type(c.charCodeAt(0));
  const picture = pictureAt(d, frame, null);
  assert.equal(pictureDifference(picture, (await native).frames.get(frame)), null);
  assert.notEqual(pictureDifference(picture, (await plain).frames.get(frame)), null,
                  'the switches changed nothing');
});

// The CRC-32 of ZIP and PNG.
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const b of bytes) {
    crc ^= b;
    for (let bit = 0; bit < 8; bit++) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

test('a data file that carries its own invitation has the page type it, as natively', async () => {
  // As zorva-build writes it: the text, its length, its CRC-32 and the mark, at the file's end.
  const text = Buffer.from([...Buffer.from('OUR OWN PARTY'), 0, ...Buffer.from('IS HERE'), 0,
                            255, 254]);
  const tail = Buffer.alloc(6);
  tail.writeUInt16LE(text.length, 0);
  tail.writeUInt32LE(crc32(text), 2);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-own-'));
  try {
    const own = path.join(dir, 'zorva.dat');
    fs.writeFileSync(own, Buffer.concat([fs.readFileSync(dataFile), text, tail,
                                         Buffer.from('ZORVATXT')]));
    const frame = 3200;  // the writer has typed the first line
    const native = runNative({ frames: [frame], timeLimit: '50s', data: own });
    const plain = runNative({ frames: [frame], timeLimit: '50s' });
    const d = await startEngine({}, own);
    for (const c of '143') d.type(c.charCodeAt(0));
    const picture = pictureAt(d, frame, null);
    assert.equal(pictureDifference(picture, (await native).frames.get(frame)), null);
    assert.notEqual(pictureDifference(picture, (await plain).frames.get(frame)), null,
                    'the page typed the show\'s own text');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('Esc in the main scene ends the show through its end picture with exit code 0', async () => {
  const d = await startEngine();
  for (const c of '143') d.type(c.charCodeAt(0));
  d.run(Infinity, 2300);
  const escAt = d.nowUs;
  d.press(0x01);
  d.press(0x81);
  const sizes = new Set();
  while (d.state === 'running' && d.nowUs < escAt + 20 * kSecondUs) {
    d.run(d.nowUs + 0.1 * kSecondUs);
    const p = d.takePicture();
    if (p) sizes.add(`${p.width}x${p.height}`);
  }
  assert.equal(d.state, 'ended');
  assert.equal(d.exitCode, 0);
  assert.ok(d.nowUs - escAt > 2 * kSecondUs, 'no end picture: the show ended at once');
  assert.deepEqual([...sizes], ['320x400', '720x400'], 'the end picture, then the text screen');
});

// The page's worker: runs the show off the page's own thread, paced by the wall clock as the
// native program is, and sends the pictures to the page and the sound to the worklet. In the
// page this script follows emscripten's glue (createZorva) and driver.js.
'use strict';

const TICK_MS = 4;
const FAST_SLICE_MS = 40;

let driver = null;
let wasmModule = null;
let dataBytes = null;
let showSettings = {};
let audioPort = null;
let hidden = false;
let timer = null;
let anchor = null;       // the wall clock (ms) and the virtual clock (us) at one moment
let holdFrame = null;    // a frame to run to as fast as possible, and hold there
let lastState = null;
let lastRate = 0;
let lastTold = 0;  // when the page last heard the virtual clock (wall ms)
const codeKeys = new Set();  // keys whose make codes went to the keyboard
const spares = [];           // picture buffers the page has drawn and given back
let inFlight = 0;            // pictures sent that the page has not given back yet

function post(message, transfer) {
  postMessage(message, transfer || []);
}

async function startShow() {
  driver = new ZorvaDriver(createZorva, wasmModule, dataBytes);
  await driver.start({ ...showSettings, print: (line) => post({ console: line }) });
  anchor = null;
  lastState = null;
  codeKeys.clear();
  if (audioPort) driver.newSoundConsumer();
  schedule(0);
}

function schedule(delay) {
  if (timer === null) timer = setTimeout(tick, delay);
}

function tick() {
  timer = null;
  if (!driver || hidden) return;
  const now = performance.now();
  if (holdFrame !== null) {
    // As fast as it goes, a slice at a time so that messages still come through.
    while (driver.state === 'running' && driver.frameNumber < holdFrame &&
           performance.now() - now < FAST_SLICE_MS) {
      driver.run(driver.nowUs + 100e3, holdFrame, performance.now());
    }
  } else if (driver.state === 'running') {
    if (anchor === null) anchor = { wall: now, us: driver.nowUs };
    let target = anchor.us + (now - anchor.wall) * 1000;
    if (target - driver.nowUs > 250e3) {
      // Far behind (the machine is too slow, or the page stood still): start afresh.
      anchor = { wall: now, us: driver.nowUs };
      target = driver.nowUs;
    }
    driver.run(target, Infinity, now);
  }
  flush();
  if (driver.state === 'running' && !(holdFrame !== null && driver.frameNumber >= holdFrame)) {
    schedule(holdFrame !== null ? 0 : TICK_MS);
  }
}

function flush() {
  // In real time a picture the page has no time to draw is not made: the page draws at its
  // display's rate, which may be below the show's 70 a second. Held, every picture counts.
  const picture = inFlight < 2 || holdFrame !== null ? driver.takePicture(spares.pop()) : null;
  const now = performance.now();
  if (picture) {
    post({ picture, nowUs: driver.nowUs }, [picture.rgba.buffer]);
    inFlight += 1;
    lastTold = now;
  } else if (now - lastTold > 250) {
    // A still picture: the page hears the clock all the same.
    post({ nowUs: driver.nowUs });
    lastTold = now;
  }
  const sound = driver.takeSound();
  if (sound && audioPort && holdFrame === null) {
    audioPort.postMessage({ batch: sound }, [sound.frames.buffer]);
  }
  if (sound && sound.rate !== lastRate) {
    // The page's audio context runs at the card's rate: a new rate may need a new context.
    lastRate = sound.rate;
    post({ rate: sound.rate });
  }
  const state = driver.state;
  if (state !== lastState) {
    // A key wait stops the clock: the show goes on from the moment the key comes.
    if (state !== 'running') anchor = null;
    lastState = state;
    post({ state, exitCode: state === 'ended' ? driver.exitCode : null, nowUs: driver.nowUs });
  }
  if (holdFrame !== null && (driver.frameNumber >= holdFrame || state !== 'running')) {
    post({ held: driver.frameNumber, nowUs: driver.nowUs });
  }
}

// A key of the page: during the BIOS's key wait its character answers the wait; during the show
// its scan codes go to the keyboard, as the window's do.
function key({ character, codes, down, id }) {
  if (!driver) return;
  if (driver.inKeyWait) {
    if (down && character) driver.type(character);
  } else if (driver.state === 'running') {
    if (down) {
      codeKeys.add(id);
      for (const c of codes) driver.press(c);
    } else if (codeKeys.delete(id)) {
      for (const c of codes) driver.press(c);
    }
  }
  schedule(0);
}

// A click on a row of the text screen: a menu line ("   2. No Sound") answers with its digit.
function click(row) {
  if (!driver || !driver.inKeyWait) return;
  const choice = /^\s*([0-9])\.\s/.exec(driver.textRow(row));
  if (choice) driver.type(choice[1].charCodeAt(0));
  schedule(0);
}

onmessage = async (e) => {
  const m = e.data;
  if (m.init) {
    wasmModule = await WebAssembly.compile(m.init.wasm);
    dataBytes = new Uint8Array(m.init.data);
    showSettings = m.init.settings || {};
    await startShow();
  }
  if (m.restart && driver && driver.state === 'ended') await startShow();
  if (m.audioPort) {
    audioPort = m.audioPort;
    audioPort.onmessage = (r) => {
      if (driver && r.data.queue !== undefined) {
        driver.reportSound(r.data.queue, r.data.taken, r.data.clears, performance.now());
      }
    };
    if (driver) driver.newSoundConsumer();
  }
  if (m.spare) {
    inFlight = Math.max(0, inFlight - 1);
    if (spares.length < 4) spares.push(m.spare);
  }
  if (m.key) key(m.key);
  if (m.click !== undefined) click(m.click);
  if (m.hidden !== undefined && m.hidden !== hidden) {
    hidden = m.hidden;
    if (driver) driver.holdSound(hidden, performance.now());
    // The virtual clock waits with the page: it goes on from where it was.
    anchor = null;
    if (!hidden) schedule(0);
  }
  if (m.hold !== undefined) {
    holdFrame = m.hold;
    anchor = null;
    schedule(0);
  }
  if (m.realTime) {
    holdFrame = null;
    anchor = null;
    schedule(0);
  }
};

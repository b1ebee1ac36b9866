// The page itself: the canvas (the monitor), the keys, fullscreen, the sound's audio context and
// worklet, the offer to start again, and a few handles for the tests (window.zorvaPage). The show
// runs in a worker (worker.js); ZORVA_ASSETS, put before this script, brings its code, the
// worklet's, the module and the data file.
'use strict';

(() => {
  const screen = document.getElementById('screen');
  const canvas = document.getElementById('monitor');
  const offer = document.getElementById('offer');
  const fullscreenButton = document.getElementById('fullscreen');
  const context2d = canvas.getContext('2d', { alpha: false });

  let worker = null;
  let pending = null;  // the newest picture, drawn at the next animation frame
  let shown = -1;      // the number of the frame on the canvas
  let state = 'loading';
  let exitCode = null;
  let virtualUs = 0;
  let drawn = 0;       // pictures put on the canvas   // the emulated PC's clock at the last word from the worker
  let cardRate = 0;
  let audio = null;     // { context, node }
  let audioRate = 0;
  let tapWaiter = null;
  let holdWaiter = null;
  const events = [];

  // The picture.
  function draw() {
    if (!pending) return;
    const p = pending;
    pending = null;
    if (canvas.width !== p.width || canvas.height !== p.height) {
      canvas.width = p.width;
      canvas.height = p.height;
    }
    const bytes = new Uint8ClampedArray(p.rgba.buffer, 0, p.width * p.height * 4);
    context2d.putImageData(new ImageData(bytes, p.width, p.height), 0, 0);
    shown = p.number;
    drawn += 1;
    giveBack(p);
  }
  // A picture's buffer goes back to the worker for the next one.
  function giveBack(p) {
    worker.postMessage({ spare: p.rgba.buffer }, [p.rgba.buffer]);
  }
  function animate() {
    draw();
    requestAnimationFrame(animate);
  }

  // Fullscreen: the button, F11 and a double click, as the window's F11.
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (screen.requestFullscreen) {
      screen.requestFullscreen().catch(() => {});
    }
  }

  // The sound. The context runs at the card's rate; a browser that wants a gesture first gets
  // its context resumed at the first key or click.
  async function makeAudio(rate) {
    if (audioRate === rate) return;  // there, or on its way
    if (audio) audio.context.close();
    audio = null;
    audioRate = rate;
    let context;
    try {
      context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
      await context.audioWorklet.addModule(
          'data:text/javascript;base64,' + btoa(ZORVA_ASSETS.workletCode));
    } catch (e) {
      console.warn('zorva: no sound:', e);
      return;
    }
    if (audioRate !== rate) return context.close();  // a newer rate came meanwhile
    const node = new AudioWorkletNode(context, 'zorva-queue',
                                      { numberOfInputs: 0, outputChannelCount: [2] });
    node.connect(context.destination);
    node.port.onmessage = (e) => {
      if (e.data.tapped && tapWaiter) tapWaiter(e.data);
    };
    const channel = new MessageChannel();
    node.port.postMessage({ enginePort: channel.port1 }, [channel.port1]);
    worker.postMessage({ audioPort: channel.port2 }, [channel.port2]);
    audio = { context, node };
    if (document.hidden) context.suspend();
  }
  // The first key or click makes the context, in the gesture that some browsers want for it; at
  // the rate of a card with its fewest voices, the card's rate for songs of up to 14 channels.
  // A card at another rate gets a context of its own when its sound comes.
  const kLikelyRate = 617400 / 14;
  function gesture() {
    if (!audio && !audioRate) makeAudio(cardRate || kLikelyRate);
    if (audio && audio.context.state === 'suspended' && !document.hidden) audio.context.resume();
  }

  // Keys. The worker decides what a key is for: an answer for the menu (its character) or scan
  // codes for the show.
  function keyCharacter(e) {
    if (e.key.length === 1) return e.key.charCodeAt(0);
    return { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 }[e.key] || 0;
  }
  function onKey(e, down) {
    if (!worker) return;  // still loading
    if (e.code === 'F11' || (e.code === 'Enter' || e.code === 'NumpadEnter') && e.altKey) {
      e.preventDefault();
      if (down && !e.repeat) toggleFullscreen();
      return;
    }
    if (down) gesture();
    if (state === 'ended') {
      if (down && !e.repeat && (e.code === 'Enter' || e.code === 'Space')) {
        e.preventDefault();
        restart();
      }
      return;
    }
    const codes = ZORVA_KEYS(e.code, down);
    if (!codes && !down) return;
    if (e.ctrlKey || e.metaKey) return;  // the browser's own shortcuts
    e.preventDefault();
    worker.postMessage({
      key: { character: down ? keyCharacter(e) : 0, codes: codes || [], down, id: e.code },
    });
  }

  // A click on the text screen: the row under the pointer (25 rows of 16 lines).
  function onClick(e) {
    gesture();
    // The second click of a double click (fullscreen) answers nothing.
    if (state !== 'key' || e.detail > 1) return;
    const r = canvas.getBoundingClientRect();
    const row = Math.floor(((e.clientY - r.top) / r.height) * 25);
    if (row >= 0 && row < 25) worker.postMessage({ click: row });
  }

  function restart() {
    offer.hidden = true;
    state = 'loading';
    worker.postMessage({ restart: true });
  }

  function onWorker(e) {
    const m = e.data;
    if (m.nowUs !== undefined) virtualUs = m.nowUs;
    if (m.picture) {
      if (pending) giveBack(pending);  // never shown: a newer one came first
      pending = m.picture;
    }
    if (m.console !== undefined) console.log(m.console);
    if (m.rate && m.rate !== cardRate) {
      cardRate = m.rate;
      makeAudio(cardRate);
    }
    if (m.state) {
      state = m.state;
      exitCode = m.exitCode;
      events.push(m.state);
      // After the end picture the program is back at DOS: the page offers another show.
      offer.hidden = state !== 'ended';
      if (state === 'ended') offer.querySelector('button').focus();
    }
    if (m.held !== undefined && holdWaiter) {
      draw();
      const w = holdWaiter;
      holdWaiter = null;
      w({ frame: shown, held: m.held, nowUs: m.nowUs });
    }
  }

  async function start() {
    const assets = await ZORVA_ASSETS.load();
    const code = new Blob([assets.workerCode], { type: 'text/javascript' });
    worker = new Worker(URL.createObjectURL(code));
    worker.onmessage = onWorker;
    worker.onerror = (e) => console.error('zorva:', e.message);
    const settings = { commandTail: new URLSearchParams(location.search).get('switches') || '' };
    if (settings.commandTail) settings.commandTail = ' ' + settings.commandTail;
    worker.postMessage({ init: { wasm: assets.wasm, data: assets.data, settings } },
                       [assets.wasm, assets.data]);
  }

  document.addEventListener('keydown', (e) => onKey(e, true));
  document.addEventListener('keyup', (e) => onKey(e, false));
  canvas.addEventListener('click', onClick);
  canvas.addEventListener('dblclick', toggleFullscreen);
  fullscreenButton.addEventListener('click', toggleFullscreen);
  offer.querySelector('button').addEventListener('click', () => {
    gesture();
    restart();
  });
  document.addEventListener('visibilitychange', () => {
    // A hidden page holds the emulated PC and its sound together; both go on in step.
    if (worker) worker.postMessage({ hidden: document.hidden });
    if (audio) document.hidden ? audio.context.suspend() : audio.context.resume();
  });

  // For the tests: where the show is, and the show held at a chosen frame.
  window.zorvaPage = {
    get state() { return state; },
    get exitCode() { return exitCode; },
    get frame() { return shown; },
    get nowUs() { return virtualUs; },
    get drawn() { return drawn; },
    get events() { return events.slice(); },
    get audioRate() { return audio ? audio.context.sampleRate : 0; },
    get audioState() { return audio ? audio.context.state : 'none'; },
    // Runs as fast as it goes to frame n (a frame number since power-on) and holds there; the
    // promise gives the frame reached, the number of the picture then on the canvas (an earlier
    // one when the picture has not changed since) and the virtual time.
    holdAt(n) {
      return new Promise((resolve) => {
        holdWaiter = resolve;
        worker.postMessage({ hold: n });
      });
    },
    realTime() { worker.postMessage({ realTime: true }); },
    // The worklet's output from now on, until takeTap: interleaved stereo at audioRate.
    startTap() { audio.node.port.postMessage({ tap: 'start' }); },
    takeTap() {
      return new Promise((resolve) => {
        tapWaiter = (d) => {
          tapWaiter = null;
          let n = 0;
          for (const c of d.tapped) n += c.length;
          const all = new Float32Array(n);
          let at = 0;
          for (const c of d.tapped) {
            all.set(c, at);
            at += c.length;
          }
          resolve({ rate: audio.context.sampleRate, frames: Array.from(all), dry: d.dry });
        };
        audio.node.port.postMessage({ tap: 'take' });
      });
    },
  };

  requestAnimationFrame(animate);
  start().catch((e) => {
    // A browser without what the page needs (a worker, WebAssembly, gzip streams): said on the
    // page, where the show would be.
    offer.querySelector('p').textContent = `This browser cannot play the show: ${e.message || e}`;
    offer.querySelector('button').hidden = true;
    offer.hidden = false;
  });
})();

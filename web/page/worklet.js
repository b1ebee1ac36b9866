// The page's sound: a queue of the card's output, played at the card's own rate (the context
// runs at that rate; the browser resamples to the device). The engine's worker sends batches
// and commands through a port and hears back how full the queue is, which its regulator holds at
// a level. For the tests, a tap keeps a copy of what was played.
'use strict';

class ZorvaQueue extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];  // Float32Arrays of interleaved stereo
    this.offset = 0;   // frames of chunks[0] already played
    this.queued = 0;   // frames in the queue
    this.taken = 0;    // the sender's count of the last batch taken
    this.clears = 0;
    this.playing = false;
    this.dry = 0;      // quanta that found the queue empty while playing
    this.quanta = 0;
    this.tap = null;   // Float32Arrays played, while tapping
    this.engine = null;
    this.port.onmessage = (e) => this.command(this.port, e.data);
  }

  command(from, c) {
    if (c.enginePort) {
      this.engine = c.enginePort;
      this.engine.onmessage = (e) => this.command(this.engine, e.data);
    }
    if (c.batch) this.take(c.batch);
    if (c.tap === 'start') this.tap = [];
    if (c.tap === 'take') {
      from.postMessage({ tapped: this.tap || [], dry: this.dry });
      this.tap = null;
    }
  }

  take(b) {
    if (b.clearFirst) {
      this.chunks = [];
      this.offset = 0;
      this.queued = 0;
      this.clears = b.clears;
    }
    if (b.pauseFirst) this.playing = false;
    if (b.frames.length > 0) {
      this.chunks.push(b.frames);
      this.queued += b.frames.length / 2;
    }
    if (b.startAfter) this.playing = true;
    this.taken = b.sent;
    this.report();
  }

  report() {
    if (this.engine) {
      this.engine.postMessage({ queue: this.queued, taken: this.taken, clears: this.clears });
    }
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const left = out[0];
    const right = out[1] || out[0];
    const n = left.length;
    let i = 0;
    if (this.playing) {
      while (i < n && this.chunks.length > 0) {
        const c = this.chunks[0];
        const k = Math.min(n - i, c.length / 2 - this.offset);
        for (let j = 0; j < k; j++) {
          left[i + j] = c[2 * (this.offset + j)];
          right[i + j] = c[2 * (this.offset + j) + 1];
        }
        i += k;
        this.offset += k;
        this.queued -= k;
        if (this.offset * 2 >= c.length) {
          this.chunks.shift();
          this.offset = 0;
        }
      }
      if (i < n) this.dry += 1;
    }
    left.fill(0, i);
    if (right !== left) right.fill(0, i);
    if (this.tap && this.playing) {
      const copy = new Float32Array(2 * n);
      for (let j = 0; j < n; j++) {
        copy[2 * j] = left[j];
        copy[2 * j + 1] = right[j];
      }
      this.tap.push(copy);
    }
    // Every few quanta (some 12 ms at 44.1 kHz) the worker hears how full the queue is.
    if (++this.quanta % 4 === 0) this.report();
    return true;
  }
}

registerProcessor('zorva-queue', ZorvaQueue);

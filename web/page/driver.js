// The engine of the page, without the page: one instance of the WebAssembly module running the
// show, driven in slices. The page's worker uses it, and so do the tests in node.
'use strict';

class ZorvaDriver {
  // createModule: the module's factory (emscripten's glue); wasm: a compiled WebAssembly.Module;
  // data: the bytes of zorva.dat.
  constructor(createModule, wasm, data) {
    this.createModule = createModule;
    this.wasm = wasm;
    this.data = data;
    this.m = null;
  }

  // A new show: a fresh instance, so the program starts as at power-on.
  async start({ commandTail = '', sound = true, print = () => {} } = {}) {
    const wasm = this.wasm;
    this.m = await this.createModule({
      print,
      printErr: print,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
        return {};
      },
    });
    const m = this.m;
    const at = m._malloc(this.data.length);
    m.HEAPU8.set(this.data, at);
    const name = this.cString('zorva.dat');
    if (!m._zorva_put_file(name, at, this.data.length)) throw new Error('cannot store zorva.dat');
    m._free(name);
    m._free(at);
    const tail = this.cString(commandTail);
    m._zorva_start(tail, sound ? 1 : 0);
    m._free(tail);
  }

  cString(text) {
    const size = text.length * 4 + 1;
    const at = this.m._malloc(size);
    this.m.stringToUTF8(text, at, size);
    return at;
  }

  // Runs until the virtual clock reaches untilUs (microseconds) or frame untilFrame is shown.
  run(untilUs, untilFrame = Infinity, wallMs = 0) {
    this.m._zorva_run(Math.min(untilUs, 1e13), Math.min(untilFrame, 1e15), wallMs);
  }

  // 'running', 'key' (the BIOS waits for a key) or 'ended'.
  get state() {
    return ['running', 'key', 'ended'][this.m._zorva_state()];
  }
  // The BIOS waits for a key: typed answers go there, even while earlier ones are still queued.
  get inKeyWait() {
    return this.m._zorva_in_key_wait() !== 0;
  }
  get nowUs() {
    return this.m._zorva_now_us();
  }
  get exitCode() {
    return this.m._zorva_exit_code();
  }

  type(character) {
    this.m._zorva_type(character);
  }
  press(code) {
    this.m._zorva_press(code);
  }

  // The picture when it has changed since the last call, or null: its RGBA bytes copied into
  // spare (an ArrayBuffer that an earlier picture came in) where it is large enough.
  takePicture(spare = null) {
    const m = this.m;
    if (!m._zorva_take_picture()) return null;
    const width = m._zorva_picture_width();
    const height = m._zorva_picture_height();
    const at = m._zorva_picture();
    const size = width * height * 4;
    const rgba = spare && spare.byteLength >= size ? new Uint8Array(spare, 0, size)
                                                   : new Uint8Array(size);
    rgba.set(m.HEAPU8.subarray(at, at + size));
    return { width, height, number: m._zorva_picture_number(), rgba };
  }
  // The frame of the last picture taken, and the last frame the program has gone through.
  get pictureNumber() {
    return this.m._zorva_picture_number();
  }
  get frameNumber() {
    return this.m._zorva_frame_number();
  }

  textRow(row) {
    return this.m.UTF8ToString(this.m._zorva_text_row(row));
  }

  // The sound since the last take, for the worklet: interleaved stereo floats at rate, with
  // what the worklet is to do around them; null when there is nothing.
  takeSound() {
    const m = this.m;
    const count = m._zorva_audio_count();
    const flags = m._zorva_audio_flags();
    if (count === 0 && flags === 0) return null;
    const at = m._zorva_audio_frames() >> 2;
    const batch = {
      frames: m.HEAPF32.slice(at, at + count * 2),
      rate: m._zorva_audio_rate(),
      clearFirst: (flags & 1) !== 0,
      pauseFirst: (flags & 2) !== 0,
      startAfter: (flags & 4) !== 0,
      sent: m._zorva_audio_sent(),
      clears: m._zorva_audio_clears(),
    };
    m._zorva_audio_take();
    return batch;
  }
  // The card's own output from now on (captureCard(true)), taken as Int16Array of interleaved
  // stereo frames.
  captureCard(on) {
    this.m._zorva_capture_card(on ? 1 : 0);
  }
  takeCaptured() {
    const m = this.m;
    const at = m._zorva_captured() >> 1;
    const out = m.HEAP16.slice(at, at + m._zorva_captured_count() * 2);
    m._zorva_captured_clear();
    return out;
  }
  get soundCorrection() {
    return this.m._zorva_audio_correction();
  }
  // A new worklet to play the sound: it starts empty.
  newSoundConsumer() {
    this.m._zorva_audio_new_consumer();
  }
  // The page hidden (true) or shown again: the worklet stands still meanwhile.
  holdSound(held, wallMs) {
    this.m._zorva_audio_hold(held ? 1 : 0, wallMs);
  }
  // The worklet's word on its queue (see the worklet).
  reportSound(queueFrames, taken, clears, wallMs) {
    this.m._zorva_audio_report(queueFrames, taken, clears, wallMs);
  }
}

if (typeof module !== 'undefined') module.exports = { ZorvaDriver };

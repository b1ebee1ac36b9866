// What the page's tests share: where the page, the engine and the native program are, the native
// program's frames and sound for the same inputs, the engine in node, and Chromium.
import { execFile } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
// The page's build (scripts/web) and the native build beside it (the test script's).
export const webBuild = process.env.ZORVA_WEB_BUILD || path.join(root, 'build-web');
export const nativeProgram =
    process.env.ZORVA_NATIVE_PROGRAM || path.join(root, 'build', 'app', 'zorva');
export const dataFile = process.env.ZORVA_DATA_FILE || path.join(root, 'build', 'zorva.dat');
export const page = path.join(webBuild, 'zorva.html');

// Without the page's build or the tests' packages there is nothing to test: skipped (77).
for (const [need, what] of [[page, 'the page (scripts/web --build)'],
                            [nativeProgram, 'the native program'],
                            [path.join(here, 'node_modules'), 'the test packages (npm ci in tests/web)']]) {
  if (!fs.existsSync(need)) {
    console.log(`skipped: no ${what} at ${need}`);
    process.exit(77);
  }
}
const { PNG } = await import('pngjs');

const require = createRequire(import.meta.url);

// The engine in node: a fresh instance, the menu not answered yet.
export async function startEngine(settings = {}, data = dataFile) {
  const createZorva = require(path.join(webBuild, 'engine', 'zorva.js'));
  const { ZorvaDriver } = require(path.join(webBuild, 'engine', 'driver.js'));
  const wasm = await WebAssembly.compile(fs.readFileSync(path.join(webBuild, 'engine', 'zorva.wasm')));
  const driver = new ZorvaDriver(createZorva, wasm, fs.readFileSync(data));
  const printed = [];
  await driver.start({ ...settings, print: (line) => printed.push(line) });
  driver.printed = printed;
  return driver;
}

// A virtual time in picoseconds as the native program's WHEN ("123.456789012ms"), exactly.
export function when(ps) {
  const p = BigInt(ps);
  return `${p / 1000000000n}.${String(p % 1000000000n).padStart(9, '0')}ms`;
}

// The native program headless with the menu answered and raw scan codes at their times
// ([picoseconds, code]) and the DOS switches; frames: the numbers to keep. Gives the frames as
// RGBA (Buffer by number) and, with wav, the card's output as 16-bit stereo.
export async function runNative({ menu = '143', scans = [], frames = [], timeLimit, wav = false,
                                   switches = [], data = dataFile }) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-native-'));
  try {
    const args = ['--headless', `--dir=${path.dirname(data)}`, `--menu=${menu}`,
                  `--time-limit=${timeLimit}`];
    for (const [ps, code] of scans) args.push(`--scan=${when(ps)}:0x${code.toString(16)}`);
    if (frames.length) args.push(`--frames-dir=${dir}`, `--frames=${frames.join(',')}`);
    if (wav) args.push(`--wav=${path.join(dir, 'card.wav')}`);
    args.push(...switches);
    await promisify(execFile)(nativeProgram, args, { maxBuffer: 1 << 24 }).catch((e) => {
      // The time limit ends the run with its own exit code; anything else is a failure.
      if (e.code !== 124) throw e;
    });
    const pictures = new Map();
    for (const n of frames) {
      const name = path.join(dir, `frame-${String(n).padStart(6, '0')}.png`);
      const png = PNG.sync.read(fs.readFileSync(name));
      pictures.set(n, { width: png.width, height: png.height, rgba: png.data });
    }
    return { frames: pictures, sound: wav ? readWav(path.join(dir, 'card.wav')) : null };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A 16-bit PCM WAV file's rate and samples.
function readWav(file) {
  const b = fs.readFileSync(file);
  let at = 12;
  let rate = 0;
  while (at + 8 <= b.length) {
    const id = b.toString('ascii', at, at + 4);
    const size = b.readUInt32LE(at + 4);
    if (id === 'fmt ') rate = b.readUInt32LE(at + 12);
    if (id === 'data') {
      const samples = new Int16Array(size / 2);
      for (let i = 0; i < samples.length; i++) samples[i] = b.readInt16LE(at + 8 + 2 * i);
      return { rate, samples };
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data`);
}

export function sha256(bytes) {
  return crypto.createHash('sha256').update(bytes).digest('hex');
}

// How two RGBA pictures differ: null when equal, else a short account.
export function pictureDifference(got, want) {
  if (got.width !== want.width || got.height !== want.height) {
    return `size ${got.width}x${got.height}, wanted ${want.width}x${want.height}`;
  }
  let differing = 0;
  let first = -1;
  for (let i = 0; i < want.rgba.length; i += 4) {
    if (got.rgba[i] !== want.rgba[i] || got.rgba[i + 1] !== want.rgba[i + 1] ||
        got.rgba[i + 2] !== want.rgba[i + 2]) {
      if (first < 0) first = i / 4;
      ++differing;
    }
  }
  if (differing === 0) return null;
  return `${differing} pixels differ, the first at (${first % want.width}, ${Math.floor(first / want.width)})`;
}

// Headless Chromium: Debian's, or the one on PATH or in CHROMIUM.
export async function launchChromium() {
  const { default: puppeteer } = await import('puppeteer-core');
  const candidates = [process.env.CHROMIUM, '/usr/bin/chromium',
                      ...(process.env.PATH || '').split(':').map((d) => path.join(d, 'chromium'))];
  const executablePath = candidates.find((p) => p && fs.existsSync(p));
  if (!executablePath) throw new Error('no chromium: install Debian\'s chromium or set CHROMIUM');
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=no-user-gesture-required'];
  // The sandbox cannot start as root (as CI runs); every other user keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorva-chromium-'));
  const browser = await puppeteer.launch({ executablePath, args, headless: true, userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// Frame numbers every step from first to last.
export function every(first, last, step) {
  const out = [];
  for (let n = first; n <= last; n += step) out.push(n);
  return out;
}

// --- Sound ---------------------------------------------------------------------------------

// Interleaved stereo to mono floats (full scale 1.0).
export function mono(interleaved, scale = 1) {
  const out = new Float32Array(interleaved.length >> 1);
  for (let i = 0; i < out.length; i++) {
    out[i] = ((interleaved[2 * i] + interleaved[2 * i + 1]) / 2) * scale;
  }
  return out;
}

function rms(x, from = 0, to = x.length) {
  let s = 0;
  for (let i = from; i < to; i++) s += x[i] * x[i];
  return Math.sqrt(s / Math.max(1, to - from));
}

// Where in reference the stretch starts: first by the loudness in 10 ms windows, then to the
// sample by correlation around that.
export function locate(stretch, reference, rate) {
  const w = Math.round(rate / 100);
  const envelope = (x) => {
    const e = new Float32Array(Math.floor(x.length / w));
    for (let i = 0; i < e.length; i++) e[i] = Math.log10(1e-5 + rms(x, i * w, (i + 1) * w));
    return e;
  };
  const a = envelope(stretch);
  const b = envelope(reference);
  let best = 0;
  let bestError = Infinity;
  for (let o = 0; o + a.length <= b.length; o++) {
    let error = 0;
    for (let i = 0; i < a.length && error < bestError; i++) error += (a[i] - b[o + i]) ** 2;
    if (error < bestError) {
      bestError = error;
      best = o;
    }
  }
  const length = Math.min(stretch.length, Math.round(rate / 2));
  let at = best * w;
  let bestCorrelation = -Infinity;
  for (let o = Math.max(0, best * w - w); o <= best * w + w && o + length <= reference.length; o++) {
    let c = 0;
    for (let i = 0; i < length; i++) c += stretch[i] * reference[o + i];
    if (c > bestCorrelation) {
      bestCorrelation = c;
      at = o;
    }
  }
  return at;
}

function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len <<= 1) {
    const angle = (-2 * Math.PI) / len;
    for (let i = 0; i < n; i += len) {
      for (let k = 0; k < len / 2; k++) {
        const wr = Math.cos(angle * k);
        const wi = Math.sin(angle * k);
        const xr = re[i + k + len / 2] * wr - im[i + k + len / 2] * wi;
        const xi = re[i + k + len / 2] * wi + im[i + k + len / 2] * wr;
        re[i + k + len / 2] = re[i + k] - xr;
        im[i + k + len / 2] = im[i + k] - xi;
        re[i + k] += xr;
        im[i + k] += xi;
      }
    }
  }
}

// The average power in third-octave bands from 100 Hz up to top, in dB, over 4096-sample
// Hann-windowed blocks.
export function bands(x, rate, top = 12000) {
  const n = 4096;
  const power = new Float64Array(n / 2);
  let blocks = 0;
  for (let at = 0; at + n <= x.length; at += n / 2, blocks++) {
    const re = new Float64Array(n);
    const im = new Float64Array(n);
    for (let i = 0; i < n; i++) re[i] = x[at + i] * (0.5 - 0.5 * Math.cos((2 * Math.PI * i) / n));
    fft(re, im);
    for (let k = 0; k < n / 2; k++) power[k] += re[k] * re[k] + im[k] * im[k];
  }
  const out = [];
  for (let f = 100; f * 2 ** (1 / 3) <= top; f *= 2 ** (1 / 3)) {
    let p = 0;
    for (let k = Math.ceil((f * n) / rate); k < (f * 2 ** (1 / 3) * n) / rate; k++) p += power[k];
    out.push({ from: Math.round(f), dB: 10 * Math.log10(1e-20 + p / Math.max(1, blocks)) });
  }
  return out;
}

export { rms };

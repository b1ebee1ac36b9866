// Puts the page together: zorva.html, one file that holds everything (the module and the data
// file gzipped inside), and served/, the same page with the module and the data file beside it.
//   node pack.mjs GLUE.js MODULE.wasm zorva.dat OUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const [glue, wasm, data, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node pack.mjs GLUE.js MODULE.wasm zorva.dat OUT_DIR');
  process.exit(2);
}
const page = path.join(path.dirname(fileURLToPath(import.meta.url)), 'page');
const read = (name) => fs.readFileSync(path.join(page, name), 'utf8');

// Inside a <script>, a string must not close the element: every "<" is written as \u003c.
const literal = (text) => JSON.stringify(text).replace(/</g, '\\u003c');
const gzipped = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).toString('base64');

const workerCode = [fs.readFileSync(glue, 'utf8'), read('driver.js'), read('worker.js')].join('\n');
const shared = `workerCode: ${literal(workerCode)},\n  workletCode: ${literal(read('worklet.js'))},`;

const embedded = `const ZORVA_ASSETS = {
  ${shared}
  async load() {
    const unpack = (text) => {
      const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      return new Response(stream).arrayBuffer();
    };
    const [wasm, data] = await Promise.all([unpack(${literal(gzipped(wasm))}),
                                            unpack(${literal(gzipped(data))})]);
    return { workerCode: this.workerCode, wasm, data };
  },
};`;

const fetched = `const ZORVA_ASSETS = {
  ${shared}
  async load() {
    const get = (name) => fetch(name).then((r) => {
      if (!r.ok) throw new Error(name + ': ' + r.status);
      return r.arrayBuffer();
    });
    const [wasm, data] = await Promise.all([get('zorva.wasm'), get('zorva.dat')]);
    return { workerCode: this.workerCode, wasm, data };
  },
};`;

function html(assets) {
  const parts = { style: read('page.css'), assets, keys: read('keys.js'), page: read('page.js') };
  return read('page.html').replace(/\/\*zorva:(\w+)\*\//g, (_, name) => parts[name]);
}

fs.mkdirSync(path.join(out, 'served'), { recursive: true });
fs.writeFileSync(path.join(out, 'zorva.html'), html(embedded));
fs.writeFileSync(path.join(out, 'served', 'index.html'), html(fetched));
fs.copyFileSync(wasm, path.join(out, 'served', 'zorva.wasm'));
fs.copyFileSync(data, path.join(out, 'served', 'zorva.dat'));
// The engine alone, for node: the glue and the module as the tests and the benchmark load them.
fs.mkdirSync(path.join(out, 'engine'), { recursive: true });
fs.copyFileSync(glue, path.join(out, 'engine', 'zorva.js'));
fs.copyFileSync(wasm, path.join(out, 'engine', 'zorva.wasm'));
fs.copyFileSync(path.join(page, 'driver.js'), path.join(out, 'engine', 'driver.js'));
fs.copyFileSync(path.join(page, 'keys.js'), path.join(out, 'engine', 'keys.js'));

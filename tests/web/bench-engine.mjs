// The page's engine in node through the whole show, as the page's worker drives it: the menu
// answered 1, 4, 3, a slice per frame with the sound taken after each, Esc at 167 s, on to the
// end. With --pictures each frame's picture is taken too, as RGBA, as the worker does for the
// page. The benchmark times it against the native program on the same show.
import { startEngine } from './support.mjs';

const pictures = process.argv.includes('--pictures');
const escAt = 167e6;  // us
const started = performance.now();
const d = await startEngine();
for (const c of '143') d.type(c.charCodeAt(0));
let frame = 0;
let escaped = false;
let spare = null;
while (d.state === 'running') {
  d.run(Infinity, ++frame, frame * 14.27);
  if (pictures) spare = d.takePicture(spare)?.rgba.buffer || spare;
  d.takeSound();
  if (!escaped && d.nowUs >= escAt) {
    d.press(0x01);
    escaped = true;
  }
}
if (d.exitCode !== 0) throw new Error(`the show ended with ${d.exitCode}`);
// The engine's own time: from the module's start to the show's end, without node's start-up.
console.log(`${frame} frames, ${(d.nowUs / 1e6).toFixed(2)} s of show, engine ` +
            `${((performance.now() - started) / 1000).toFixed(3)} s`);

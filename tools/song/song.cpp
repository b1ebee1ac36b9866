#include "tools/song/song.h"

#include <cmath>

namespace song {
namespace {

s3m::Instrument Tone() {
  s3m::Instrument ins;
  ins.name = "tone";
  ins.fileName = "TONE.SMP";
  // 32 cycles of a sine, 64 samples each: C of octave 4 plays at 8363 / 64 Hz x 64 = 261.6 Hz.
  for (int i = 0; i < 2048; ++i)
    ins.data.push_back(static_cast<uint8_t>(128 + std::lround(100 * std::sin(i * M_PI / 32))));
  ins.looped = true;
  ins.loopBegin = 0;
  ins.loopEnd = 2048;
  ins.c2Speed = 16726;
  ins.volume = 40;
  return ins;
}

}  // namespace

s3m::Module BuildSong() {
  s3m::Module m;
  m.name = "Velmora Party 96";
  for (int c = 0; c < 8; ++c) m.channels[c] = static_cast<uint8_t>(c % 2 ? 8 + c : c);
  m.instruments.push_back(Tone());
  m.patterns.resize(4);
  for (int p = 0; p < 4; ++p)
    for (int row = 0; row < s3m::kRows; row += 4) {
      const int c = (row / 4) % 8;
      m.patterns[p].at(row, c).note = s3m::Note(4, (row / 4 + p) % 12);
      m.patterns[p].at(row, c).instrument = 1;
    }
  m.patterns[3].at(63, 0).command = s3m::Command('B');
  m.patterns[3].at(63, 0).info = 3;
  m.orders = {0, 1, 2, 3};
  return m;
}

}  // namespace song

// Chord stabs (one sample per chord quality) and the pad.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/song/instruments.h"
#include "tools/song/sounds/tuning.h"
#include "tools/song/synth/additive.h"
#include "tools/song/synth/pcm8.h"

namespace song {
namespace {

using synth::Signal;

// A stab: two slightly detuned saws per chord note under a closing filter, rooted on A of
// octave 3, the middle of the roots it plays on (E-3 to C-4).
s3m::Instrument Stab(const char* name, const char* fileName, uint32_t c2,
                     std::initializer_list<int> notes) {
  const double rate = c2 * NoteHz(3, 9) / kC4Hz;
  const int grid = static_cast<int>(4 * rate);  // 0.25 Hz steps for the partials' frequencies
  Signal x(static_cast<size_t>(0.36 * rate), 0.0);
  auto shape = [](int k, double hz, double t) {
    const double cutoff = 1100 + 4200 * std::exp(-t / 0.05);
    const double level = std::min(1.0, t / 0.002) * std::exp(-t / 0.15);
    return level * synth::SawHarmonic(k) * synth::LowPassGain(hz, cutoff, 0.8);
  };
  double phase = 0.13;
  for (int semitones : notes) {
    const double hz = NoteHz(3, 9) * std::pow(2.0, semitones / 12.0);
    for (double cents : {-7.0, 7.0}) {
      const double f = hz * std::pow(2.0, cents / 1200);
      const int cycles = static_cast<int>(std::lround(f * grid / rate));
      synth::AddPartials(x, grid, rate, {cycles, 0.5, phase}, shape);
      phase += 0.37;
    }
  }
  return synth::OneShot({name, fileName, c2, 40}, x);
}

}  // namespace

s3m::Instrument StabMinor() {
  return Stab("minor stab", "STABM.SMP", kStabMinorC2, {-5, 0, 3, 7, 12});
}
s3m::Instrument StabMajor() {
  return Stab("major stab", "STABJ.SMP", kStabMajorC2, {-5, 0, 4, 7, 12});
}

s3m::Instrument Pad() {
  // Three saws 18 cents apart and a sine an octave below, with a soft "ah" in the mids. The
  // loop holds 95, 96 and 97 cycles of C of octave 4.
  const double rate = kPadC2;
  const int loop = LoopLength(rate, kC4Hz, 96);
  static constexpr double kAttack = 0.25;
  const size_t head = static_cast<size_t>(kAttack * rate);
  Signal x(head + loop, 0.0);
  auto swell = [](double t) {
    const double a = std::min(1.0, t / kAttack);
    return a * a * (3 - 2 * a);
  };
  auto saw = [swell](int k, double hz, double t) {
    const double vowel = 1 + 0.9 * std::exp(-std::pow((hz - 750) / 260, 2)) +
                         0.5 * std::exp(-std::pow((hz - 1250) / 300, 2));
    return swell(t) * synth::SawHarmonic(k) * vowel * synth::LowPassGain(hz, 1700, 0.2);
  };
  synth::AddPartials(x, loop, rate, {96, 0.4, 0.0}, saw);
  synth::AddPartials(x, loop, rate, {95, 0.3, 0.21}, saw);
  synth::AddPartials(x, loop, rate, {97, 0.3, 0.58}, saw);
  synth::AddPartials(x, loop, rate, {48, 0.25, 0.0},
                     [swell](int k, double, double t) { return k == 1 ? swell(t) : 0.0; });
  return synth::Looped({"pad", "PAD.SMP", kPadC2, 40}, x, head);
}

}  // namespace song

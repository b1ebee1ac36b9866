// A glassy bell for the quiet parts: inharmonic partials that die away at their own pace.
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/song/instruments.h"
#include "tools/song/sounds/tuning.h"
#include "tools/song/synth/filters.h"
#include "tools/song/synth/pcm8.h"

namespace song {

// Sums six decaying sines, each worked out from the time since the strike, so no state passes from
// one sample to the next.
s3m::Instrument Bell() {
  const double rate = 2.0 * kBellC2;  // rendered at C of octave 5
  struct Partial {
    double ratio, level, decay;
  };
  // Decay is the time in seconds to fall to 1/e. Higher partials fade sooner, so the tone starts
  // bright and ends almost pure: at 0.45 s the fundamental is at 0.37, the 2.76 partial near 0.02.
  constexpr std::array<Partial, 6> kPartials = {{{1.0, 1.0, 0.45},
                                                 {2.0, 0.35, 0.30},
                                                 {2.76, 0.30, 0.16},
                                                 {4.07, 0.18, 0.09},
                                                 {5.43, 0.10, 0.06},
                                                 {8.21, 0.05, 0.03}}};
  const double fundamental = NoteHz(5, 0);
  synth::Signal x(static_cast<size_t>(0.5 * rate), 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = i / rate;
    double v = 0;
    for (const Partial& p : kPartials)
      v += p.level * std::exp(-t / p.decay) * std::sin(2 * synth::kPi * p.ratio * fundamental * t);
    // The level climbs in a straight line over the first millisecond, which softens the onset.
    x[i] = std::min(1.0, t / 0.001) * v;
  }
  return synth::OneShot({"bell", "BELL.SMP", kBellC2, 44}, x);
}

}  // namespace song

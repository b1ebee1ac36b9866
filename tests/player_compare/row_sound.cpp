#include "player_compare/row_sound.h"

#include <cmath>

namespace compare {

namespace {

// Crossings shorter than this would be noise rather than a waveform.
constexpr size_t kFewestCrossings = 8;

}  // namespace

RowSound Listen(const float* x, size_t n, double rate) {
  RowSound sound;
  if (n == 0) return sound;
  double sum = 0, squares = 0;
  for (size_t i = 0; i < n; ++i) sum += x[i];
  const double mean = sum / double(n);
  for (size_t i = 0; i < n; ++i) squares += (x[i] - mean) * (x[i] - mean);
  const double rms = std::sqrt(squares / double(n));
  sound.level = rms > 0 ? float(20 * std::log10(rms)) : -200.0f;
  if (rms < 1e-5) return sound;
  // Crossings of the mean with hysteresis at a fifth of the RMS: the same waveform played
  // faster crosses more often, in proportion, whatever its shape. Only a rate that both halves
  // of the stretch share counts as a pitch: not a slide, and not noise.
  const double band = rms / 5;
  auto rate_of = [&](size_t from, size_t to) {
    int side = 0;
    size_t crossings = 0, first = 0, last = 0;
    for (size_t i = from; i < to; ++i) {
      const double v = x[i] - mean;
      const int now = v > band ? 1 : v < -band ? -1 : side;
      if (now == 1 && side == -1) {
        if (crossings == 0) first = i;
        last = i;
        ++crossings;
      }
      side = now;
    }
    if (crossings <= kFewestCrossings || last <= first) return 0.0;
    return double(crossings - 1) * rate / double(last - first);
  };
  const double a = rate_of(0, n / 2), b = rate_of(n / 2, n);
  if (a > 0 && b > 0 && std::abs(a - b) <= 0.01 * std::max(a, b)) {
    sound.pitch = float(rate_of(0, n));
  }
  return sound;
}

void ListenRows(SongTrace& trace, int c, const std::vector<float>& audio, double rate,
                const std::vector<size_t>& tickFrames) {
  const size_t ticks = std::min(trace.ticks.size(), tickFrames.size() - 1);
  for (size_t t = 0; t < ticks; ++t) {
    if (!trace.ticks[t].rowStart) continue;
    size_t end = t + 1;
    while (end < ticks && !trace.ticks[end].rowStart) ++end;
    const size_t from = std::min(tickFrames[t], audio.size());
    const size_t to = std::min(tickFrames[end], audio.size());
    trace.ticks[t].sound[c] = Listen(audio.data() + from, to - from, rate);
  }
}

}  // namespace compare

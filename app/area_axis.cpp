#include "app/area_axis.h"

#include <algorithm>

namespace app {

void AreaAxis::Build(int inSize, int outSize) {
  in = inSize;
  spans.clear();
  taps.clear();
  // In units of 1/(in * out): output pixel i covers [i * in, (i + 1) * in), source pixel j
  // covers [j * out, (j + 1) * out); the weight is the overlap's share of the output pixel.
  const uint64_t n = uint64_t(inSize), m = uint64_t(outSize);
  for (uint64_t i = 0; i < m; ++i) {
    const uint64_t lo = i * n, hi = (i + 1) * n;
    Span span{uint32_t(taps.size()), 0};
    uint32_t total = 0;
    size_t heaviest = taps.size();
    for (uint64_t j = lo / m; j < n && j * m < hi; ++j) {
      const uint64_t overlap = std::min(hi, (j + 1) * m) - std::max(lo, j * m);
      if (overlap == 0) continue;
      const auto w = uint32_t(overlap * 256 / n);
      if (heaviest == taps.size() || w > taps[heaviest].weight) heaviest = taps.size();
      taps.push_back({uint32_t(j), w});
      total += w;
      ++span.count;
    }
    taps[heaviest].weight += 256 - total;  // the rounding left over: weights add up exactly
    spans.push_back(span);
  }
}

// The work of every recorded and scaled frame: built for AVX2 too, taken where the processor has
// it.
__attribute__((target_clones("avx2", "default"))) void AreaDownRow(const AreaAxis& down, int y,
                                                                   const uint16_t* rows,
                                                                   size_t count,
                                                                   uint8_t* __restrict out,
                                                                   uint32_t* __restrict sum) {
  const AreaAxis::Span s = down.spans[size_t(y)];
  const AreaAxis::Tap* taps = &down.taps[s.first];
  // One or two source rows make nearly every output row; these loops vectorise.
  const uint16_t* __restrict a = rows + taps[0].source * count;
  if (s.count == 1) {
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t((a[i] + 128) >> 8);
  } else if (s.count == 2) {
    const uint16_t* __restrict b = rows + taps[1].source * count;
    const uint32_t wa = taps[0].weight, wb = taps[1].weight;
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t((a[i] * wa + b[i] * wb + 32768) >> 16);
  } else {
    std::fill(sum, sum + count, 0);
    for (uint32_t t = 0; t < s.count; ++t) {
      const uint16_t* src = rows + taps[t].source * count;
      const uint32_t w = taps[t].weight;
      for (size_t i = 0; i < count; ++i) sum[i] += src[i] * w;
    }
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t((sum[i] + 32768) >> 16);
  }
}

}  // namespace app

/*
 * Turns a frame of palette indices into either three planar YCbCr planes or one packed four-byte
 * plane. Scale drives everything: when the size or palette differs from the last call it rebuilds
 * the lookup and the scaling tables, then it converts the source rows that changed, then it writes
 * the output rows that draw on them. Planar rows go through Down and then AcrossToBytes; packed
 * rows go through WidenPixels and then AreaDownRow. The converted rows and the last picture's
 * indices stay in the object between calls, so an unchanged source row costs one comparison.
 */
#include "app/pixel_formats.h"

#include <algorithm>
#include <cstring>

namespace app {

namespace {

// BT.709 in 8 bits of fraction, offsets included: luma 16-235, chroma 16-240 about 128.
constexpr int kLuma[3] = {47, 157, 16};
// Both chroma rows of weights sum to 0, so any grey lands exactly on 128.
constexpr int kBlueDifference[3] = {-26, -86, 112};
constexpr int kRedDifference[3] = {112, -102, -10};

// The sum stays inside 16 bits for r, g, b up to 255: white luma is 220 * 255 + 4096 = 60196,
// which rounds to 235, and chroma runs from 4208 to 61328, so it never goes negative.
uint16_t Component(const int (&weights)[3], int offset, int r, int g, int b) {
  return uint16_t(weights[0] * r + weights[1] * g + weights[2] * b + (offset << 8));
}

}  // namespace

// Odd sizes are rounded down and the least is 2, so 961 becomes 960 and the chroma planes are
// exact halves. planes_ is sized through planeCount(), which reads layout_, so layout_ must stay
// declared before it.
PlanarScaler::PlanarScaler(PlaneLayout layout, int width, int height)
    : layout_(layout),
      width_(std::max(2, width & ~1)),
      height_(std::max(2, height & ~1)),
      planes_(size_t(planeCount())) {
  for (size_t i = 0; i < planes_.size(); ++i) {
    Plane& p = planes_[i];
    const bool half = layout_ == PlaneLayout::kYuv420 && i > 0;  // the chroma planes
    p.channel = int(i);
    p.channels = layout_ == PlaneLayout::kBgr0 ? 4 : 1;
    p.width = half ? width_ / 2 : width_;
    p.height = half ? height_ / 2 : height_;
    p.sum.resize(size_t(p.width) * size_t(p.channels));
  }
}

void PlanarScaler::SetPalette(const std::array<uint8_t, 768>& dac) {
  for (size_t i = 0; i < 256; ++i) {
    int rgb[3];
    for (size_t c = 0; c < 3; ++c) {
      const int v = dac[i * 3 + c] & 0x3F;
      // Widens the DAC's 6 bits to 8 by repeating the top two bits at the bottom, so 63 gives 255
      // and 0 stays 0; a plain shift would stop at 252.
      rgb[c] = (v << 2) | (v >> 4);
    }
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    if (layout_ == PlaneLayout::kYuv420) {
      palette_[i] = {Component(kLuma, 16, r, g, b), Component(kBlueDifference, 128, r, g, b),
                     Component(kRedDifference, 128, r, g, b), 0};
    } else {
      palette_[i] = {uint16_t(b << 8), uint16_t(g << 8), uint16_t(r << 8), 0};
    }
  }
}

// Compiled for AVX2 and for the baseline, with the choice made at run time; integer arithmetic
// gives the same bytes either way. The result keeps its 8 fraction bits, so the rounding to bytes
// is left to AcrossToBytes.
__attribute__((target_clones("avx2", "default"))) void PlanarScaler::Down(
    const Plane& plane, const uint16_t* rows, int width, int y, uint16_t* __restrict column) const {
  const size_t n = size_t(width);
  const AreaAxis::Span s = plane.down.spans[size_t(y)];
  const AreaAxis::Tap* taps = &plane.down.taps[s.first];
  const uint16_t* __restrict a = rows + taps[0].source * n;
  // One source row carries the whole weight, so a copy equals the blend.
  if (s.count == 1) {
    std::memcpy(column, a, n * sizeof(uint16_t));
  } else if (s.count == 2) {
    const uint16_t* __restrict b = rows + taps[1].source * n;
    const uint32_t wa = taps[0].weight, wb = taps[1].weight;
    for (size_t x = 0; x < n; ++x) column[x] = uint16_t((a[x] * wa + b[x] * wb + 128) >> 8);
  } else {
    for (size_t x = 0; x < n; ++x) {
      uint32_t acc = 0;
      for (uint32_t t = 0; t < s.count; ++t) acc += rows[taps[t].source * n + x] * taps[t].weight;
      column[x] = uint16_t((acc + 128) >> 8);
    }
  }
}

__attribute__((target_clones("avx2", "default"))) void PlanarScaler::AcrossToBytes(
    const Plane& plane, const uint16_t* __restrict column, uint8_t* __restrict out) const {
  // Relies on runsOf meaning one step to each source pixel in order, which lets x index the column
  // directly.
  if (plane.runsOf == 3) {  // three output pixels to each source pixel: the VGA's 320 to 960
    for (size_t x = 0; x < plane.steps.size(); ++x, out += 3) {
      const auto v = uint8_t((column[x] + 128) >> 8);
      out[0] = out[1] = out[2] = v;
    }
    return;
  }
  if (plane.threeOverTwo) {  // 320 to 480 (960's chroma): a pixel, the two halved, a pixel
    for (size_t k = 0; k < plane.pairs.size() / 3; ++k, column += 2, out += 3) {
      const uint32_t a = column[0], b = column[1];
      out[0] = uint8_t((a + 128) >> 8);
      // The shift by 16 drops the 8 fraction bits and the 8 weight bits together: with 16 and 235
      // as a and b (4096 and 60160), the sum is 8257536, giving 126.
      out[1] = uint8_t((a * 128 + b * 128 + 32768) >> 16);
      out[2] = uint8_t((b + 128) >> 8);
    }
    return;
  }
  // A lone source pixel has weights 256 and 0, which rounds just as (value + 128) >> 8 does, so
  // this path and the steps below agree.
  if (!plane.pairs.empty()) {  // one or two source pixels to each output pixel
    for (const Pair& p : plane.pairs) {
      *out++ = uint8_t((column[p.a] * p.wa + column[p.b] * p.wb + 32768) >> 16);
    }
    return;
  }
  const AreaAxis::Tap* taps = plane.across.taps.data();
  for (const Step& step : plane.steps) {
    if (step.outputs > 0) {
      const auto v = uint8_t((column[step.first] + 128) >> 8);
      for (int k = 0; k < step.outputs; ++k) *out++ = v;
      continue;
    }
    uint32_t acc = 0;
    for (const AreaAxis::Tap* t = taps + step.first; t < taps + step.first + step.taps; ++t) {
      acc += column[t->source] * t->weight;
    }
    *out++ = uint8_t((acc + 32768) >> 16);
  }
}

// Like AcrossToBytes but with four channels at once and 16-bit output, so precision is kept for
// the scaling down. Each 8-byte copy is one pixel of four channels.
__attribute__((target_clones("avx2", "default"))) void PlanarScaler::WidenPixels(
    const Plane& plane, const Channels* source, uint16_t* row) const {
  if (plane.runsOf == 3) {  // three output pixels to each source pixel: the VGA's 320 to 960
    for (size_t x = 0; x < plane.steps.size(); ++x, row += 12) {
      for (int k = 0; k < 3; ++k) std::memcpy(row + 4 * k, &source[x], 8);
    }
    return;
  }
  const AreaAxis::Tap* taps = plane.across.taps.data();
  for (const Step& step : plane.steps) {
    if (step.outputs > 0) {
      for (int k = 0; k < step.outputs; ++k, row += 4) std::memcpy(row, &source[step.first], 8);
      continue;
    }
    uint32_t acc[4] = {0, 0, 0, 0};
    for (const AreaAxis::Tap* t = taps + step.first; t < taps + step.first + step.taps; ++t) {
      for (size_t c = 0; c < 4; ++c) acc[c] += source[t->source][c] * t->weight;
    }
    for (size_t c = 0; c < 4; ++c) row[c] = uint16_t((acc[c] + 128) >> 8);
    row += 4;
  }
}

void PlanarScaler::Scale(const host::Frame& frame, uint8_t* const planes[], const int strides[],
                         bool planesHoldLast) {
  // An empty frame or one with too few pixels returns before any state or plane is touched.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) {
    return;
  }
  // The first call counts as fresh because the stored width starts at 0. A new palette does too,
  // since equal indices then stand for other colours.
  const bool fresh =
      frame.width != lastWidth_ || frame.height != lastHeight_ || frame.dac != lastDac_;
  if (fresh) {
    for (Plane& p : planes_) {
      // A change of palette alone keeps the tables, which depend only on the widths.
      if (p.across.in != frame.width) {
        p.across.Build(frame.width, p.width);
        p.steps.clear();
        for (const AreaAxis::Span& span : p.across.spans) {
          const uint32_t source = p.across.taps[span.first].source;
          if (span.count > 1) {
            p.steps.push_back({span.first, 0, uint16_t(span.count)});
          } else if (!p.steps.empty() && p.steps.back().outputs > 0 &&
                     p.steps.back().first == source && p.steps.back().outputs < 0xFFFF) {
            // Neighbouring outputs from the same source pixel join one run; 320 to 960 gives 320
            // steps of 3. A run at the 16-bit limit is followed by a second step for the same
            // pixel.
            ++p.steps.back().outputs;
          } else {
            p.steps.push_back({source, 1, 0});
          }
        }
        p.pairs.clear();
        const bool byPairs =
            std::all_of(p.across.spans.begin(), p.across.spans.end(),
                        [](const AreaAxis::Span& span) { return span.count <= 2; });
        for (const AreaAxis::Span& span : p.across.spans) {
          // One span of three or more taps leaves pairs empty, which sends AcrossToBytes to the
          // steps.
          if (!byPairs) break;
          const AreaAxis::Tap a = p.across.taps[span.first];
          const AreaAxis::Tap b = span.count == 2 ? p.across.taps[span.first + 1] : a;
          p.pairs.push_back({a.source, b.source, uint16_t(a.weight), uint16_t(b.weight)});
          // Here b is a copy of a, so its weight must be cleared or the pixel would count twice.
          if (span.count == 1) p.pairs.back().wb = 0;
        }
        // If every step is a blend, they also compare equal, but their outputs are 0, so runsOf
        // still ends up 0.
        const bool even = std::all_of(p.steps.begin(), p.steps.end(), [&](const Step& step) {
          return step.outputs == p.steps.front().outputs;
        });
        // Runs that are all alike come one to a source pixel, in order.
        p.runsOf = even && p.steps.size() == size_t(frame.width) ? p.steps.front().outputs : 0;
        p.threeOverTwo = !p.pairs.empty() && p.pairs.size() % 3 == 0;
        // Checks every pair against the exact pattern, because the fast path ignores the stored
        // weights. Outputs 3 to 5, for example, must be pixel 2, half each of 2 and 3, and pixel
        // 3.
        for (size_t i = 0; i < p.pairs.size() && p.threeOverTwo; ++i) {
          const uint32_t k = uint32_t(i / 3) * 2;
          const Pair expected = i % 3 == 0   ? Pair{k, k, 256, 0}
                                : i % 3 == 1 ? Pair{k, k + 1, 128, 128}
                                             : Pair{k + 1, k + 1, 256, 0};
          const Pair& got = p.pairs[i];
          p.threeOverTwo = got.a == expected.a && got.b == expected.b && got.wa == expected.wa &&
                           got.wb == expected.wb;
        }
      }
      if (p.down.in != frame.height) p.down.Build(frame.height, p.height);
      if (layout_ == PlaneLayout::kBgr0) {
        p.widened.resize(size_t(frame.height) * size_t(p.width) * size_t(p.channels));
      }
    }
    SetPalette(frame.dac);
    row_.resize(size_t(frame.width));
    column_.resize(size_t(frame.width));
    if (layout_ == PlaneLayout::kYuv420) {
      for (auto& r : sourceRows_) r.resize(size_t(frame.width) * size_t(frame.height));
    }
    // Sets the size only; a fresh call skips the comparison and overwrites every row.
    lastPixels_.assign(frame.pixels.size(), 0);
    lastWidth_ = frame.width;
    lastHeight_ = frame.height;
    lastDac_ = frame.dac;
  }
  // Across: the source rows that changed.
  dirty_.assign(size_t(frame.height), 0);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels.data() + size_t(y) * size_t(frame.width);
    uint8_t* last = lastPixels_.data() + size_t(y) * size_t(frame.width);
    // The converted copy of this row from an earlier call is still valid and is used again below.
    if (!fresh && std::memcmp(src, last, size_t(frame.width)) == 0) continue;
    // lastPixels_ tracks the converted rows, not the caller's planes, so it is updated whatever
    // planesHoldLast says.
    std::memcpy(last, src, size_t(frame.width));
    if (layout_ == PlaneLayout::kYuv420) {
      const size_t at = size_t(y) * size_t(frame.width);
      for (int x = 0; x < frame.width; ++x) {
        const Channels& v = palette_[src[x]];
        for (size_t c = 0; c < 3; ++c) sourceRows_[c][at + size_t(x)] = v[c];
      }
    } else {
      for (int x = 0; x < frame.width; ++x) row_[size_t(x)] = palette_[src[x]];
      WidenPixels(planes_[0], row_.data(),
                  planes_[0].widened.data() + size_t(y) * size_t(width_) * 4);
    }
    dirty_[size_t(y)] = 1;
  }
  // Down: the output rows made from a changed source row, or all of them.
  for (size_t i = 0; i < planes_.size(); ++i) {
    Plane& p = planes_[i];
    for (int y = 0; y < p.height; ++y) {
      const AreaAxis::Span s = p.down.spans[size_t(y)];
      // Planes that don't hold the last picture need every row written, even when no source row
      // changed.
      bool changed = !planesHoldLast || fresh;
      // One changed source row among the taps is enough, so a changed row that feeds two output
      // rows redoes both.
      for (uint32_t t = s.first; t < s.first + s.count && !changed; ++t) {
        changed = dirty_[p.down.taps[t].source];
      }
      if (!changed) continue;
      uint8_t* out = planes[i] + size_t(y) * size_t(strides[i]);
      if (layout_ == PlaneLayout::kYuv420) {
        // The plane's index doubles as its channel. column_ is scratch shared by the planes, so
        // each row must go across before the next one comes down.
        Down(p, sourceRows_[i].data(), frame.width, y, column_.data());
        AcrossToBytes(p, column_.data(), out);
      } else {
        AreaDownRow(p.down, y, p.widened.data(), size_t(p.width) * 4, out, p.sum.data());
      }
    }
  }
}

}  // namespace app

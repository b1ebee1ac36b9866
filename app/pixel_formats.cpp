#include "app/pixel_formats.h"

#include <algorithm>
#include <cstring>

namespace app {

namespace {

// BT.709 in 8 bits of fraction, offsets included: luma 16-235, chroma 16-240 about 128.
constexpr int kLuma[3] = {47, 157, 16};
constexpr int kBlueDifference[3] = {-26, -86, 112};
constexpr int kRedDifference[3] = {112, -102, -10};

uint16_t Component(const int (&weights)[3], int offset, int r, int g, int b) {
  return uint16_t(weights[0] * r + weights[1] * g + weights[2] * b + (offset << 8));
}

}  // namespace

PlanarScaler::PlanarScaler(PlaneLayout layout, int width, int height)
    : layout_(layout),
      width_(std::max(2, width & ~1)),
      height_(std::max(2, height & ~1)),
      planes_(size_t(planeCount())) {
  for (size_t i = 0; i < planes_.size(); ++i) {
    Plane& p = planes_[i];
    const bool half = layout_ == PlaneLayout::kYuv420 && i > 0;  // the chroma planes
    p.channels = layout_ == PlaneLayout::kBgr0 ? 4 : 1;
    p.width = half ? width_ / 2 : width_;
    p.height = half ? height_ / 2 : height_;
    p.lookup.assign(256 * size_t(p.channels), 0);
    p.sum.resize(size_t(p.width) * size_t(p.channels));
  }
}

void PlanarScaler::SetPalette(const std::array<uint8_t, 768>& dac) {
  for (int i = 0; i < 256; ++i) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) {
      const int v = dac[size_t(i) * 3 + size_t(c)] & 0x3F;
      rgb[c] = (v << 2) | (v >> 4);
    }
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    if (layout_ == PlaneLayout::kYuv420) {
      planes_[0].lookup[size_t(i)] = Component(kLuma, 16, r, g, b);
      planes_[1].lookup[size_t(i)] = Component(kBlueDifference, 128, r, g, b);
      planes_[2].lookup[size_t(i)] = Component(kRedDifference, 128, r, g, b);
    } else {
      uint16_t* entry = &planes_[0].lookup[size_t(i) * 4];
      entry[0] = uint16_t(b << 8);
      entry[1] = uint16_t(g << 8);
      entry[2] = uint16_t(r << 8);
      entry[3] = 0;
    }
  }
}

void PlanarScaler::Widen(Plane& plane, const uint8_t* indices, uint16_t* row) const {
  const AreaAxis& axis = plane.across;
  const uint16_t* lookup = plane.lookup.data();
  if (plane.channels == 1) {
    for (int x = 0; x < plane.width; ++x) {
      const AreaAxis::Span s = axis.spans[size_t(x)];
      const AreaAxis::Tap* tap = &axis.taps[s.first];
      if (s.count == 1) {  // inside one source pixel: its value
        row[x] = lookup[indices[tap->source]];
        continue;
      }
      uint32_t acc = 0;
      for (uint32_t t = 0; t < s.count; ++t, ++tap) {
        acc += lookup[indices[tap->source]] * tap->weight;
      }
      row[x] = uint16_t((acc + 128) >> 8);
    }
    return;
  }
  for (int x = 0; x < plane.width; ++x, row += 4) {
    const AreaAxis::Span s = axis.spans[size_t(x)];
    const AreaAxis::Tap* tap = &axis.taps[s.first];
    if (s.count == 1) {
      std::memcpy(row, &lookup[size_t(indices[tap->source]) * 4], 4 * sizeof(uint16_t));
      continue;
    }
    uint32_t acc[4] = {0, 0, 0, 0};
    for (uint32_t t = 0; t < s.count; ++t, ++tap) {
      const uint16_t* v = &lookup[size_t(indices[tap->source]) * 4];
      for (int c = 0; c < 4; ++c) acc[c] += v[c] * tap->weight;
    }
    for (int c = 0; c < 4; ++c) row[c] = uint16_t((acc[c] + 128) >> 8);
  }
}

void PlanarScaler::OutputRow(const Plane& plane, int y, uint8_t* __restrict out,
                             std::vector<uint32_t>& sum) const {
  const size_t n = size_t(plane.width) * size_t(plane.channels);
  const AreaAxis::Span s = plane.down.spans[size_t(y)];
  const AreaAxis::Tap* taps = &plane.down.taps[s.first];
  // One or two source rows make nearly every output row; these loops vectorise.
  const uint16_t* __restrict a = plane.widened.data() + taps[0].source * n;
  if (s.count == 1) {
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t((a[i] + 128) >> 8);
  } else if (s.count == 2) {
    const uint16_t* __restrict b = plane.widened.data() + taps[1].source * n;
    const uint32_t wa = taps[0].weight, wb = taps[1].weight;
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t((a[i] * wa + b[i] * wb + 32768) >> 16);
  } else {
    uint32_t* acc = sum.data();
    std::fill(acc, acc + n, 0);
    for (uint32_t t = 0; t < s.count; ++t) {
      const uint16_t* src = plane.widened.data() + taps[t].source * n;
      const uint32_t w = taps[t].weight;
      for (size_t i = 0; i < n; ++i) acc[i] += src[i] * w;
    }
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t((acc[i] + 32768) >> 16);
  }
}

void PlanarScaler::Scale(const host::Frame& frame, uint8_t* const planes[], const int strides[],
                         bool planesHoldLast) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) {
    return;
  }
  const bool fresh =
      frame.width != lastWidth_ || frame.height != lastHeight_ || frame.dac != lastDac_;
  if (fresh) {
    for (Plane& p : planes_) {
      if (p.across.in != frame.width) p.across.Build(frame.width, p.width);
      if (p.down.in != frame.height) p.down.Build(frame.height, p.height);
      p.widened.resize(size_t(frame.height) * size_t(p.width) * size_t(p.channels));
    }
    SetPalette(frame.dac);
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
    if (!fresh && std::memcmp(src, last, size_t(frame.width)) == 0) continue;
    std::memcpy(last, src, size_t(frame.width));
    for (Plane& p : planes_) {
      Widen(p, src, p.widened.data() + size_t(y) * size_t(p.width) * size_t(p.channels));
    }
    dirty_[size_t(y)] = 1;
  }
  // Down: the output rows made from a changed source row, or all of them.
  for (size_t i = 0; i < planes_.size(); ++i) {
    Plane& p = planes_[i];
    for (int y = 0; y < p.height; ++y) {
      const AreaAxis::Span s = p.down.spans[size_t(y)];
      bool changed = !planesHoldLast || fresh;
      for (uint32_t t = s.first; t < s.first + s.count && !changed; ++t) {
        changed = dirty_[p.down.taps[t].source];
      }
      if (changed) OutputRow(p, y, planes[i] + size_t(y) * size_t(strides[i]), p.sum);
    }
  }
}

}  // namespace app

#include "app/frame_scaler.h"

#include <algorithm>

namespace app {

FrameScaler::FrameScaler(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  out_.assign(size_t(width_) * height_ * 3, 0);
}

void FrameScaler::Axis::Build(int inSize, int outSize) {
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

const std::vector<uint8_t>& FrameScaler::Scale(const host::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * frame.height) {
    std::fill(out_.begin(), out_.end(), 0);
    return out_;
  }
  if (across_.in != frame.width || int(across_.spans.size()) != width_) {
    across_.Build(frame.width, width_);
  }
  if (down_.in != frame.height || int(down_.spans.size()) != height_) {
    down_.Build(frame.height, height_);
  }
  uint8_t palette[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const uint8_t v = frame.dac[i * 3 + c] & 0x3F;
      palette[i][c] = uint8_t((v << 2) | (v >> 4));
    }
  }
  // Across: every source row to width_ pixels.
  widened_.resize(size_t(frame.height) * width_ * 3);
  rgb_.resize(size_t(frame.width) * 3);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels.data() + size_t(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) std::copy_n(palette[src[x]], 3, &rgb_[size_t(x) * 3]);
    uint16_t* row = widened_.data() + size_t(y) * width_ * 3;
    for (int x = 0; x < width_; ++x) {
      const Span s = across_.spans[x];
      uint32_t acc[3] = {0, 0, 0};
      for (uint32_t t = s.first; t < s.first + s.count; ++t) {
        const Tap tap = across_.taps[t];
        const uint8_t* p = &rgb_[size_t(tap.source) * 3];
        for (int c = 0; c < 3; ++c) acc[c] += p[c] * tap.weight;
      }
      for (int c = 0; c < 3; ++c) row[x * 3 + c] = uint16_t(acc[c]);
    }
  }
  // Down: the widened rows to height_ rows, one weighted row at a time (these loops vectorise).
  const size_t rowValues = size_t(width_) * 3;
  sum_.resize(rowValues);
  for (int y = 0; y < height_; ++y) {
    const Span s = down_.spans[y];
    uint8_t* out = out_.data() + size_t(y) * rowValues;
    uint32_t* sum = sum_.data();
    std::fill(sum, sum + rowValues, 0);
    for (uint32_t t = s.first; t < s.first + s.count; ++t) {
      const Tap tap = down_.taps[t];
      const uint16_t* src = widened_.data() + tap.source * rowValues;
      const uint32_t w = tap.weight;
      for (size_t i = 0; i < rowValues; ++i) sum[i] += src[i] * w;
    }
    for (size_t i = 0; i < rowValues; ++i) out[i] = uint8_t((sum[i] + 32768) >> 16);
  }
  return out_;
}

}  // namespace app

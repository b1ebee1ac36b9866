/*
 * Scales in two passes: WidenRow stretches or shrinks a source row across into 16-bit components,
 * and OutputRow combines widened rows down into a finished one. Scale drives both, keeping the
 * widened rows between frames so that a changed source row costs one WidenRow plus the output rows
 * that draw on it. A new size or palette makes every row count as changed.
 */
#include "app/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace app {

FrameScaler::FrameScaler(int width, int height, Format format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
  out_.assign(size_t(pitch()) * height_, 0);
  if (format_ == Format::kArgb32) {
    // Byte 3 of each pixel is the alpha of a little-endian 0xAARRGGBB word.
    for (size_t i = 3; i < out_.size(); i += 4) out_[i] = 0xFF;  // opaque black
  }
}

void FrameScaler::WidenRow(const uint8_t* indices, uint16_t* row) const {
  for (int x = 0; x < width_; ++x) {
    const Span s = across_.spans[x];
    const Tap* tap = &across_.taps[s.first];
    const uint16_t* p = &palette_[indices[tap->source] * 3];
    if (s.count == 1) {  // inside one source pixel: its colour
      row[x * 3] = p[0];
      row[x * 3 + 1] = p[1];
      row[x * 3 + 2] = p[2];
      continue;
    }
    uint32_t acc[3] = {0, 0, 0};
    for (uint32_t t = 0; t < s.count; ++t, ++tap) {
      p = &palette_[indices[tap->source] * 3];
      for (int c = 0; c < 3; ++c) acc[c] += p[c] * tap->weight;
    }
    // Adding 128 before the shift rounds to nearest. The shift takes out the weights' scale of 256
    // and leaves the palette's 8 fraction bits in place.
    for (int c = 0; c < 3; ++c) row[x * 3 + c] = uint16_t((acc[c] + 128) >> 8);
  }
}

void FrameScaler::OutputRow(int y) {
  const size_t values = size_t(width_) * 3;
  // The row's components: the weighted widened rows, rounded to 8 bits.
  uint8_t* rgb = format_ == Format::kRgb24 ? out_.data() + size_t(y) * pitch() : row_.data();
  // For RGB the result lands directly in the output; for ARGB it goes to row_ first and is packed
  // below.
  AreaDownRow(down_, y, widened_.data(), values, rgb, sum_.data());
  if (format_ == Format::kArgb32) {
    auto* __restrict px = reinterpret_cast<uint32_t*>(out_.data() + size_t(y) * pitch());
    for (int x = 0; x < width_; ++x) {
      px[x] =
          0xFF000000u | uint32_t(rgb[x * 3]) << 16 | uint32_t(rgb[x * 3 + 1]) << 8 | rgb[x * 3 + 2];
    }
  }
}

FrameScaler::Rows FrameScaler::Scale(const host::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * frame.height) {
    return {};
  }
  const bool fresh = frame.width != lastWidth_ || frame.height != lastHeight_ ||
                     frame.dac != lastDac_ || across_.in != frame.width || down_.in != frame.height;
  if (fresh) {
    across_.Build(frame.width, width_);
    down_.Build(frame.height, height_);
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        const uint8_t v = frame.dac[i * 3 + c] & 0x3F;
        // Repeating the top two bits at the bottom spreads 6 bits over the full 8-bit range: 63
        // becomes 255 and 32 becomes 130. The last shift adds the fraction bits.
        palette_[i * 3 + c] = uint16_t(((v << 2) | (v >> 4)) << 8);
      }
    }
    widened_.resize(size_t(frame.height) * width_ * 3);
    sum_.resize(size_t(width_) * 3);
    row_.resize(size_t(width_) * 3);
    // The zeros are never compared, because a fresh frame takes each row without the memcmp.
    lastPixels_.assign(frame.pixels.size(), 0);
    lastWidth_ = frame.width;
    lastHeight_ = frame.height;
    lastDac_ = frame.dac;
  }
  // Across: the rows that changed.
  dirty_.assign(size_t(frame.height), 0);
  bool any = false;
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* src = frame.pixels.data() + size_t(y) * frame.width;
    uint8_t* last = lastPixels_.data() + size_t(y) * frame.width;
    if (!fresh && std::memcmp(src, last, size_t(frame.width)) == 0) continue;
    std::memcpy(last, src, size_t(frame.width));
    WidenRow(src, widened_.data() + size_t(y) * width_ * 3);
    dirty_[size_t(y)] = 1;
    any = true;
  }
  if (!any) return {};
  // Down: the output rows made from a changed row.
  Rows rows{height_, 0};
  int lastRow = -1;
  for (int y = 0; y < height_; ++y) {
    const Span s = down_.spans[y];
    bool changed = false;
    // One changed source row is enough, so the search stops at the first.
    for (uint32_t t = s.first; t < s.first + s.count && !changed; ++t) {
      changed = dirty_[down_.taps[t].source];
    }
    if (!changed) continue;
    OutputRow(y);
    rows.first = std::min(rows.first, y);
    lastRow = y;
  }
  // The range runs from the first redone row to the last, and may include untouched rows between
  // them.
  rows.count = lastRow - rows.first + 1;
  return rows;
}

}  // namespace app

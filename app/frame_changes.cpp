/*
 * Compares each frame with a kept copy of the one before and lists the differing spans of all rows
 * in one flat array, with spanStart_ marking where each row begins. Take updates the copy as it
 * goes.
 */
#include "app/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace app {

void FrameChanges::Add(int first, int end) {
  // The size test is true only when the current row already has a span, so a span never joins one
  // from the row above. A span ending at 10 absorbs one that starts at 18.
  if (!spans_.empty() && spans_.size() > spanStart_.back() && spans_.back().end + kJoin >= first) {
    spans_.back().end = end;
  } else {
    spans_.push_back({first, end});
  }
}

bool FrameChanges::Take(const host::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) {
    return false;
  }
  const size_t size = size_t(frame.width) * size_t(frame.height);
  // Forget sets width_ to 0, which no accepted frame has, so this comes out true.
  everything_ = frame.width != width_ || frame.height != height_ || frame.dac != dac_;
  spans_.clear();
  spanStart_.assign(1, 0);
  if (everything_) {
    width_ = frame.width;
    height_ = frame.height;
    dac_ = frame.dac;
    pixels_.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(size));
    for (int y = 0; y < height_; ++y) {
      spans_.push_back({0, width_});
      spanStart_.push_back(uint32_t(spans_.size()));
    }
    return true;
  }
  for (int y = 0; y < height_; ++y) {
    const uint8_t* now = frame.pixels.data() + size_t(y) * size_t(width_);
    uint8_t* shown = pixels_.data() + size_t(y) * size_t(width_);
    if (std::memcmp(now, shown, size_t(width_)) != 0) {
      int x = 0;
      for (; x + kBlock <= width_; x += kBlock) {
        uint64_t a, b;
        std::memcpy(&a, now + x, 8);
        std::memcpy(&b, shown + x, 8);
        // If only bytes 2 and 5 differ, the span is [x + 2, x + 6), with the equal pixels between
        // them included.
        if (const uint64_t differ = a ^ b) {
          // Bytes in memory order: the lowest set bit is the first pixel that differs.
          Add(x + __builtin_ctzll(differ) / 8, x + 8 - __builtin_clzll(differ) / 8);
        }
      }
      for (; x < width_; ++x) {
        if (now[x] != shown[x]) Add(x, x + 1);
      }
      std::memcpy(shown, now, size_t(width_));
    }
    spanStart_.push_back(uint32_t(spans_.size()));
  }
  return !spans_.empty();
}

}  // namespace app

#include "app/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace app {

bool FrameChanges::Take(const host::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) {
    return false;
  }
  const size_t size = size_t(frame.width) * size_t(frame.height);
  everything_ = frame.width != width_ || frame.height != height_ || frame.dac != dac_;
  if (everything_) {
    width_ = frame.width;
    height_ = frame.height;
    blocksPerRow_ = (width_ + kBlock - 1) / kBlock;
    dac_ = frame.dac;
    pixels_.assign(frame.pixels.begin(), frame.pixels.begin() + std::ptrdiff_t(size));
    rows_.assign(size_t(height_), 1);
    blocks_.assign(size_t(height_) * size_t(blocksPerRow_), 1);
    return true;
  }
  bool any = false;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* now = frame.pixels.data() + size_t(y) * size_t(width_);
    uint8_t* shown = pixels_.data() + size_t(y) * size_t(width_);
    uint8_t* blocks = blocks_.data() + size_t(y) * size_t(blocksPerRow_);
    if (std::memcmp(now, shown, size_t(width_)) == 0) {
      if (rows_[size_t(y)]) std::fill(blocks, blocks + blocksPerRow_, 0);
      rows_[size_t(y)] = 0;
      continue;
    }
    const int whole = width_ / kBlock;
    for (int b = 0; b < whole; ++b) {
      blocks[b] = std::memcmp(now + b * kBlock, shown + b * kBlock, kBlock) != 0;
    }
    if (whole < blocksPerRow_) {
      const int x = whole * kBlock;
      blocks[whole] = std::memcmp(now + x, shown + x, size_t(width_ - x)) != 0;
    }
    std::memcpy(shown, now, size_t(width_));
    rows_[size_t(y)] = 1;
    any = true;
  }
  return any;
}

}  // namespace app

// What changed from one frame of the VGA to the next, in blocks of a row: a frame of another
// size or under another palette changes everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host/vga.h"

namespace app {

class FrameChanges {
 public:
  static constexpr int kBlock = 8;  // pixels: one 64-bit compare

  // Takes the frame as the one on show; whether anything changed.
  bool Take(const host::Frame& frame);
  // The next frame changes everywhere.
  void Forget() { width_ = 0; }

  // After Take: what changed.
  bool everything() const { return everything_; }
  bool RowChanged(int y) const { return rows_[size_t(y)] != 0; }
  bool BlockChanged(int y, int block) const {
    return blocks_[size_t(y) * size_t(blocksPerRow_) + size_t(block)] != 0;
  }
  int blocksPerRow() const { return blocksPerRow_; }

  // The frame on show.
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }
  const std::array<uint8_t, 768>& dac() const { return dac_; }

 private:
  int width_ = 0, height_ = 0;
  int blocksPerRow_ = 0;
  bool everything_ = false;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 768> dac_{};
  std::vector<uint8_t> rows_, blocks_;
};

}  // namespace app

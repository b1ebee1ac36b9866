// What changed from one frame of the VGA to the next: the spans of each row whose pixels differ
// (spans closer than kJoin pixels made one). A frame of another size or under another palette
// changes everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/host/vga.h"

namespace app {

class FrameChanges {
 public:
  static constexpr int kBlock = 8;  // pixels compared at once
  static constexpr int kJoin = 8;

  // Pixels [first, end) of a row.
  struct Span {
    int first, end;
  };

  // Takes the frame as the one on show; whether anything changed.
  bool Take(const host::Frame& frame);
  // The next frame changes everywhere.
  void Forget() { width_ = 0; }

  // After Take: what changed.
  bool everything() const { return everything_; }
  bool RowChanged(int y) const { return spanStart_[size_t(y)] != spanStart_[size_t(y) + 1]; }
  // The changed spans of row y, left to right: [first, end) of spans().
  const Span* SpansBegin(int y) const { return spans_.data() + spanStart_[size_t(y)]; }
  const Span* SpansEnd(int y) const { return spans_.data() + spanStart_[size_t(y) + 1]; }

  // The frame on show.
  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.data(); }
  const std::array<uint8_t, 768>& dac() const { return dac_; }

 private:
  void Add(int first, int end);

  int width_ = 0, height_ = 0;
  bool everything_ = false;
  std::vector<uint8_t> pixels_;
  std::array<uint8_t, 768> dac_{};
  std::vector<Span> spans_;
  std::vector<uint32_t> spanStart_;  // row y's spans begin at spanStart_[y], end at [y + 1]
};

}  // namespace app

// Scales the VGA's frames to the shape a monitor gives them, at a fixed output size: each output
// pixel is the average of the source pixels it covers. Pixels stay sharp; only the seams between
// source pixels that fall inside an output pixel are blended, so no row or column comes out
// thicker than its neighbours. Integer arithmetic only: the same frame always gives the same
// bytes.
//
// Only what changed is done again: source rows equal to the last frame's (under the same
// palette) keep their scaled rows, and the output rows they make are left as they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/area_axis.h"
#include "platform/host/vga.h"

namespace app {

class FrameScaler {
 public:
  enum class Format {
    kRgb24,   // 3 bytes a pixel: red, green, blue
    kArgb32,  // 0xFFRRGGBB in a 32-bit word (SDL's ARGB8888)
  };
  // The output rows that a Scale changed: [first, first + count).
  struct Rows {
    int first = 0;
    int count = 0;
  };

  FrameScaler(int width, int height, Format format = Format::kRgb24);
  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int pitch() const { return width_ * (format_ == Format::kRgb24 ? 3 : 4); }  // bytes a row

  // Brings the output up to the frame.
  Rows Scale(const host::Frame& frame);
  // The output: height rows of pitch bytes.
  const uint8_t* data() const { return out_.data(); }
  // The output as RGB triplets (Format::kRgb24).
  const std::vector<uint8_t>& rgb() const { return out_; }

 private:
  using Axis = AreaAxis;
  using Span = AreaAxis::Span;
  using Tap = AreaAxis::Tap;

  void WidenRow(const uint8_t* indices, uint16_t* row) const;
  void OutputRow(int y);

  int width_, height_;
  Format format_;
  Axis across_, down_;
  std::array<uint16_t, 256 * 3> palette_{};  // 8-bit components times 256
  std::vector<uint16_t> widened_;            // rows scaled across, 8 fraction bits
  std::vector<uint8_t> out_;
  std::vector<uint32_t> sum_;  // an output row of three or more source rows, summed
  std::vector<uint8_t> row_;   // an output row in RGB, before it is packed
  // The last frame, to see what changed.
  std::vector<uint8_t> lastPixels_;
  std::array<uint8_t, 768> lastDac_{};
  int lastWidth_ = 0, lastHeight_ = 0;
  std::vector<uint8_t> dirty_;  // source rows scaled anew by this frame
};

}  // namespace app

// Scales the VGA's frames to the shape a monitor gives them, at a fixed output size: each output
// pixel is the average of the source pixels it covers. Pixels stay sharp; only the seams between
// source pixels that fall inside an output pixel are blended, so no row or column comes out
// thicker than its neighbours. Integer arithmetic only: the same frame always gives the same
// bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/vga.h"

namespace app {

class FrameScaler {
 public:
  FrameScaler(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The frame as width x height 8-bit RGB triplets.
  const std::vector<uint8_t>& Scale(const host::Frame& frame);

 private:
  // One output pixel along an axis: taps [first, first + count) of the axis's tap list.
  struct Span {
    uint32_t first;
    uint32_t count;
  };
  struct Tap {
    uint32_t source;
    uint32_t weight;  // of 256
  };
  struct Axis {
    int in = 0;
    std::vector<Span> spans;
    std::vector<Tap> taps;
    void Build(int in, int out);
  };

  int width_, height_;
  Axis across_, down_;
  std::vector<uint8_t> rgb_;       // the source row in RGB
  std::vector<uint16_t> widened_;  // rows scaled across, 8 fraction bits
  std::vector<uint32_t> sum_;      // one output row being summed, 16 fraction bits
  std::vector<uint8_t> out_;
};

}  // namespace app

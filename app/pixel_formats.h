// The recorder's pictures in the layouts its encoders take, made straight from the VGA's palette
// indices: planar 4:2:0 YCbCr in BT.709's limited range for H.264, packed B, G, R and a zero byte
// for FFV1. Each palette entry is converted once per palette, and the planes are scaled from the
// indices through that lookup, with the shape and the crisp seams of the frame scaler (see
// area_axis.h). The 4:2:0 chroma planes are scaled from the source at their own size: the
// average of a 2 x 2 block of output pixels is the average of the source they cover.
//
// Only what changed is done again: source rows equal to the last picture's (under the same
// palette) keep their widened rows, and the output rows made from them alone are left as they
// are when the planes still hold the last picture. Integer arithmetic: the same pictures give the
// same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/area_axis.h"
#include "platform/host/vga.h"

namespace app {

enum class PlaneLayout {
  kYuv420,  // three planes: Y at the full size, Cb and Cr at half the width and height
  kBgr0,    // one plane of four bytes a pixel: blue, green, red, 0
};

class PlanarScaler {
 public:
  PlanarScaler(PlaneLayout layout, int width, int height);
  PlaneLayout layout() const { return layout_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int planeCount() const { return layout_ == PlaneLayout::kYuv420 ? 3 : 1; }

  // Brings planes[i] (rows strides[i] bytes apart) up to the frame. planesHoldLast: they still
  // hold what the last call wrote, so that only the rows that changed need writing.
  void Scale(const host::Frame& frame, uint8_t* const planes[], const int strides[],
             bool planesHoldLast);

 private:
  struct Plane {
    int channels = 1;  // bytes a pixel, interleaved
    int width = 0, height = 0;
    AreaAxis across, down;
    std::vector<uint16_t> lookup;   // each palette entry's channels, 8 fraction bits
    std::vector<uint16_t> widened;  // source rows scaled across, 8 fraction bits
    std::vector<uint32_t> sum;      // an output row of three or more source rows
  };

  void SetPalette(const std::array<uint8_t, 768>& dac);
  void Widen(Plane& plane, const uint8_t* indices, uint16_t* row) const;
  void OutputRow(const Plane& plane, int y, uint8_t* out, std::vector<uint32_t>& sum) const;

  PlaneLayout layout_;
  int width_, height_;
  std::vector<Plane> planes_;
  std::vector<uint8_t> lastPixels_;
  std::array<uint8_t, 768> lastDac_{};
  int lastWidth_ = 0, lastHeight_ = 0;
  std::vector<uint8_t> dirty_;  // source rows widened anew by this picture
};

}  // namespace app

// The recorder's pictures in the layouts its encoders take, made straight from the VGA's palette
// indices: planar 4:2:0 YCbCr in BT.709's limited range for H.264, packed B, G, R and a zero byte
// for FFV1. Each palette entry is converted once per palette, and the planes are scaled from the
// indices through that lookup, with the shape and the crisp seams of the frame scaler (see
// area_axis.h). The 4:2:0 chroma planes are scaled from the source at their own size: the
// average of a 2 x 2 block of output pixels is the average of the source they cover.
//
// The packed layout is scaled across first, as the frame scaler does it, so that FFV1's pictures
// are the frame scaler's byte for byte; the planar one down first, at the source's narrower
// width, and then across (the same picture to within a step of rounding, for less work).
//
// Only what changed is done again: the output rows made from source rows equal to the last
// picture's (under the same palette) are left as they are when the planes still hold the last
// picture. Integer arithmetic: the same pictures give the same bytes.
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
  // An output pixel made of one or two source pixels, weights adding up to 256.
  struct Pair {
    uint32_t a, b;
    uint16_t wa, wb;
  };
  using Channels = std::array<uint16_t, 4>;  // Y, Cb, Cr, 0 or B, G, R, 0; 8 fraction bits
  // Across, an output pixel inside one source pixel takes its value, and such pixels come in
  // runs; the others blend the taps of their span.
  struct Step {
    uint32_t first;    // a run: its source pixel; a blend: its first tap
    uint16_t outputs;  // a run: its length; a blend: 0
    uint16_t taps;     // a blend: its taps
  };
  struct Plane {
    int channel = 0;   // the one channel of a planar layout, or all four
    int channels = 1;  // bytes a pixel, interleaved
    int width = 0, height = 0;
    AreaAxis across, down;
    std::vector<Step> steps;        // across, built with it
    int runsOf = 0;                 // every step a run of this many pixels, or 0
    std::vector<Pair> pairs;        // every output pixel's, when none takes more than two
    bool threeOverTwo = false;      // the pairs three output pixels over two source pixels
    std::vector<uint16_t> widened;  // packed: source rows scaled across, 8 fraction bits
    std::vector<uint32_t> sum;      // an output row of three or more source rows
  };

  void SetPalette(const std::array<uint8_t, 768>& dac);
  // Planar: output row y of one channel scaled down from the source rows, at the source's
  // width; then across, to bytes.
  void Down(const Plane& plane, const uint16_t* rows, int width, int y, uint16_t* column) const;
  void AcrossToBytes(const Plane& plane, const uint16_t* column, uint8_t* out) const;
  // Packed: a source row's pixels scaled across (then AreaDownRow scales down).
  void WidenPixels(const Plane& plane, const Channels* source, uint16_t* row) const;

  PlaneLayout layout_;
  int width_, height_;
  std::vector<Plane> planes_;
  std::array<Channels, 256> palette_{};
  std::vector<Channels> row_;                        // a source row's pixels
  std::array<std::vector<uint16_t>, 3> sourceRows_;  // planar: the source's channels, row by row
  std::vector<uint16_t> column_;                     // planar: an output row at the source width
  std::vector<uint8_t> lastPixels_;
  std::array<uint8_t, 768> lastDac_{};
  int lastWidth_ = 0, lastHeight_ = 0;
  std::vector<uint8_t> dirty_;  // source rows widened anew by this picture
};

}  // namespace app

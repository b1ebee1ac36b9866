// PNG files of RGB pictures, for the previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/builder/image.h"

namespace builder {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), rgb(size_t(w) * h * 3, 0) {}
  void Set(int x, int y, Rgb c6);  // from 6-bit DAC components
};

// A picture with its palette, pixel for pixel.
RgbImage ToRgb(const Picture& picture, const Palette& palette);

bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace builder

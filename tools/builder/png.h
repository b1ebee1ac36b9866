// PNG files: the content's pictures (read as palette indices or as colours, written as palette
// indices with the show's palette) and the previews (RGB).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/builder/image.h"

namespace builder {

// The DAC's 6 bits to 8 and back, as the VGA's scan-out and a screenshot give them: 63 is 255,
// and To6(To8(c)) == c for every c.
constexpr uint8_t To8(uint8_t c6) {
  return uint8_t((c6 << 2) | (c6 >> 4));
}
constexpr uint8_t To6(uint8_t c8) {
  return uint8_t((c8 * 63 + 127) / 255);
}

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

// A PNG file as the content gives it. Every file has its colours; a palette file also has its
// indices and palette entries as stored.
struct PngFile {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, 8 bits each
  bool indexed = false;
  std::vector<uint8_t> indices;                 // indexed: one a pixel
  std::vector<std::array<uint8_t, 3>> entries;  // indexed: the palette, 8 bits a component
};

// The file, or nothing with the reason (a file that is missing or not a PNG).
std::optional<PngFile> ReadPng(const std::string& path, std::string* error);

// Palette indices with the show's palette (6-bit components written as 8-bit), and the 5:3
// pixel aspect of the 320 x 400 mode recorded for viewers that honour it.
bool WriteIndexedPng(const std::string& path, const Picture& picture, const Palette& palette);

}  // namespace builder

// Pictures and palettes as the builder holds them: palette indices row by row, and 256 colours
// of 6-bit components, the VGA DAC's range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace builder {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // width x height indices, row by row from the top

  Picture() = default;
  Picture(uint16_t w, uint16_t h, uint8_t fill = 0)
      : width(w), height(h), pixels(size_t(w) * h, fill) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * width + x]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

}  // namespace builder

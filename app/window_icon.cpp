/*
 * Turns a picture stored in the data file into a square icon with alpha. LogoIcon reads one block
 * at a fixed offset, locates the pixels and palette inside it, and crops to the pixels that are
 * not index 0. It then averages that square to the icon's size. Sizes from the file are checked
 * against the bytes really read before any pixel is touched, and unusable data gives nullopt.
 */
#include "app/window_icon.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "app/area_axis.h"
#include "services/shared_constants.h"

namespace app {

namespace {

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

std::optional<Icon> LogoIcon(const std::filesystem::path& dataFile) {
  // The zoom picture's block: its length S, two bytes unused, then a byte unused, the raw
  // picture (width, height, indices) and, S + 1 - 768 bytes on, its palette.
  std::ifstream in(dataFile, std::ios::binary);
  // Room for the largest block a 16-bit length can describe. A shorter file is no error in itself:
  // gcount tells how much arrived, and 0 when the file did not open.
  std::vector<uint8_t> block(4 + 0x10000 + 768);
  in.seekg(datafile::kZoomPicture);
  in.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()));
  const size_t got = size_t(in.gcount());
  if (got < 4 + 5) return std::nullopt;
  const size_t length = Word(block.data());
  const uint8_t* picture = block.data() + 4;
  const int w = Word(picture + 1), h = Word(picture + 3);
  // Keeps the unsigned subtraction below from wrapping.
  if (length + 1 < kPaletteBytes + 5) return std::nullopt;
  const size_t paletteAt = 4 + length + 1 - kPaletteBytes;
  if (w <= 0 || h <= 0 || 4 + 5 + size_t(w) * size_t(h) > paletteAt ||
      paletteAt + kPaletteBytes > got) {
    return std::nullopt;
  }
  const uint8_t* pixels = picture + 5;
  const uint8_t* palette = block.data() + paletteAt;
  // The logo's own extent: index 0 is transparent.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!pixels[size_t(y) * w + x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  const int cw = right - left + 1, ch = bottom - top + 1, side = std::max(cw, ch);
  // A 100 x 60 logo gives side 100 and dy = top - 20, so source positions can fall outside the
  // picture; the loop below skips those.
  const int dx = left - (side - cw) / 2, dy = top - (side - ch) / 2;  // centred in the square
  // Scaled by area, the clear pixels counting as nothing but their share of coverage.
  AreaAxis axis;
  axis.Build(side, kIconSize);
  Icon icon;
  icon.width = icon.height = kIconSize;
  icon.pixels.assign(size_t(kIconSize) * kIconSize, 0);
  for (int oy = 0; oy < kIconSize; ++oy) {
    const auto down = axis.spans[size_t(oy)];
    for (int ox = 0; ox < kIconSize; ++ox) {
      const auto across = axis.spans[size_t(ox)];
      uint64_t cover = 0;
      std::array<uint64_t, 3> colour{};
      for (uint32_t a = down.first; a < down.first + down.count; ++a) {
        for (uint32_t b = across.first; b < across.first + across.count; ++b) {
          const int x = int(axis.taps[b].source) + dx, y = int(axis.taps[a].source) + dy;
          if (x < 0 || y < 0 || x >= w || y >= h) continue;
          const uint8_t index = pixels[size_t(y) * w + x];
          if (!index) continue;
          const uint64_t weight = uint64_t(axis.taps[a].weight) * axis.taps[b].weight;
          cover += weight;
          for (int c = 0; c < 3; ++c) {
            const uint8_t v = palette[size_t(index) * 3 + size_t(c)] & 0x3F;
            // Widens 6 bits to 8 so that 63 becomes 252 | 3 = 255, not 252.
            colour[size_t(c)] += weight * uint64_t((v << 2) | (v >> 4));
          }
        }
      }
      if (!cover) continue;
      // Full cover is 256 * 256 = 65536 and gives 255; half of it gives 128.
      uint32_t argb = uint32_t(std::min<uint64_t>(255, (cover * 255 + 32768) >> 16)) << 24;
      // Dividing by the cover, not the full weight, keeps edge colours from darkening:
      // half-covered white stays 255.
      for (int c = 0; c < 3; ++c) argb |= uint32_t(colour[size_t(c)] / cover) << (16 - 8 * c);
      icon.pixels[size_t(oy) * kIconSize + ox] = argb;
    }
  }
  return icon;
}

}  // namespace app

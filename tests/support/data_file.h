// Data files for tests: every block at its fixed offset, filled with small, recognisable pictures
// chosen by the test.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "services/shared_constants.h"

namespace testing_support {

struct Picture {
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> pixels;  // row by row

  static Picture Filled(uint16_t w, uint16_t h, const std::function<uint8_t(int x, int y)>& at) {
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * h)};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) p.pixels[size_t(y) * w + x] = at(x, y);
    }
    return p;
  }
  uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

using Palette = std::array<uint8_t, kPaletteBytes>;

class DataFileBuilder {
 public:
  static constexpr size_t kSize = datafile::kMinimumSize;

  DataFileBuilder() : bytes_(kSize, 0) {}

  DataFileBuilder& Module(const std::vector<uint8_t>& module);
  DataFileBuilder& Reveal(const Picture& p,
                          const std::array<uint8_t, kHalfPaletteBytes>& halfPalette);
  DataFileBuilder& Font(const std::vector<uint8_t>& records);  // the 91 glyph records
  DataFileBuilder& Quarters(const std::array<Picture, 4>& quarters, const Palette& palette);
  // The zoom block's length field is S = 34,364 (the whole block); the picture must fit in it.
  DataFileBuilder& Zoom(const Picture& p, const Palette& palette);
  DataFileBuilder& Curtain(const Picture& p);
  DataFileBuilder& TopBand(const Picture& p, const Palette& palette);
  DataFileBuilder& BottomBand(const Picture& p, const Palette& palette);
  DataFileBuilder& EndPicture(const Picture& p, const Palette& palette);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

  // Standard PCX run-length coding of a 320-wide picture, palette at the end, padded with zeros
  // before the palette to exactly blockBytes.
  static std::vector<uint8_t> EncodePcx(const Picture& p, const Palette& palette,
                                        size_t blockBytes);

 private:
  void Put(size_t offset, const std::vector<uint8_t>& data);
  void Put16(size_t offset, uint16_t value);
  void PutRaw(size_t offset, const Picture& p);
  std::vector<uint8_t> bytes_;
};

}  // namespace testing_support

#include "support/data_file.h"

#include <stdexcept>

namespace testing_support {

namespace {
constexpr size_t kReveal = 182784, kFont = 193352, kQuarters = 208497, kZoom = 273285,
                 kCurtain = 307654, kTopBand = 319311, kBottomBand = 330228, kEnd = 338993;
}  // namespace

void DataFileBuilder::Put(size_t offset, const std::vector<uint8_t>& data) {
  if (offset + data.size() > bytes_.size()) throw std::length_error("block past the file's end");
  std::copy(data.begin(), data.end(), bytes_.begin() + long(offset));
}

void DataFileBuilder::Put16(size_t offset, uint16_t value) {
  bytes_[offset] = uint8_t(value);
  bytes_[offset + 1] = uint8_t(value >> 8);
}

void DataFileBuilder::PutRaw(size_t offset, const Picture& p) {
  Put16(offset, p.width);
  Put16(offset + 2, p.height);
  Put(offset + 4, p.pixels);
}

DataFileBuilder& DataFileBuilder::Module(const std::vector<uint8_t>& module) {
  if (module.size() > kReveal) throw std::length_error("module too large");
  Put(0, module);
  return *this;
}

DataFileBuilder& DataFileBuilder::Reveal(const Picture& p,
                                         const std::array<uint8_t, 384>& halfPalette) {
  if (size_t(p.width) * p.height > 10176) throw std::length_error("reveal picture too large");
  PutRaw(kReveal + 4, p);
  Put(kReveal + 10184, std::vector<uint8_t>(halfPalette.begin(), halfPalette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Font(const std::vector<uint8_t>& records) {
  if (records.size() > 14377 - 5) throw std::length_error("font too large");
  Put(kFont + 5, records);
  return *this;
}

DataFileBuilder& DataFileBuilder::Quarters(const std::array<Picture, 4>& quarters,
                                           const Palette& palette) {
  size_t at = kQuarters + 4;
  for (const Picture& q : quarters) {
    PutRaw(at, q);
    at += 4 + q.pixels.size();
  }
  Put(kQuarters + 64020, std::vector<uint8_t>(palette.begin(), palette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Zoom(const Picture& p, const Palette& palette) {
  constexpr uint16_t kLength = 34364;  // the block is S + 5 bytes, up to the curtain
  if (5 + p.pixels.size() > kLength + 1u - 768u) throw std::length_error("zoom too large");
  Put16(kZoom, kLength);
  PutRaw(kZoom + 4 + 1, p);
  Put(kZoom + 4 + kLength + 1 - 768, std::vector<uint8_t>(palette.begin(), palette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Curtain(const Picture& p) {
  if (5 + p.pixels.size() > 10886) throw std::length_error("curtain too large");
  PutRaw(kCurtain + 4 + 1, p);
  return *this;
}

std::vector<uint8_t> DataFileBuilder::EncodePcx(const Picture& p, const Palette& palette,
                                                size_t blockBytes) {
  if (p.width != 320) throw std::invalid_argument("PCX pictures are 320 wide");
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < 320;) {
      const uint8_t v = p.At(x, y);
      int run = 1;
      while (x + run < 320 && run < 63 && p.At(x + run, y) == v) ++run;
      if (run > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 + run));
      out.push_back(v);
      x += run;
    }
  }
  if (out.size() + 1 + 768 > blockBytes) throw std::length_error("PCX too large for its block");
  out.resize(blockBytes - 769, 0);
  out.push_back(0x0C);
  for (uint8_t c : palette) out.push_back(uint8_t(c << 2));
  return out;
}

DataFileBuilder& DataFileBuilder::TopBand(const Picture& p, const Palette& palette) {
  Put(kTopBand, EncodePcx(p, palette, 10917));
  return *this;
}

DataFileBuilder& DataFileBuilder::BottomBand(const Picture& p, const Palette& palette) {
  Put(kBottomBand, EncodePcx(p, palette, 8765));
  return *this;
}

DataFileBuilder& DataFileBuilder::EndPicture(const Picture& p, const Palette& palette) {
  Put(kEnd, EncodePcx(p, palette, 38408));
  return *this;
}

}  // namespace testing_support

/*
 * Builds the bytes of a data file in memory, starting from zeros and writing each block at its
 * fixed offset. The block methods lay out raw pictures through PutRaw, or PCX pictures through
 * EncodePcx, and return the builder so that calls can be chained. Blocks that a test doesn't set
 * stay zero.
 */
#include "support/data_file.h"

#include <stdexcept>

namespace testing_support {

namespace {
using namespace datafile;
// The zoom block's S: the whole block is S + 5 bytes, up to the curtain.
constexpr uint16_t kZoomLength = kCurtainPicture - kZoomPicture - kZoomHeaderBytes - 1;
// A raw picture in a zoom or curtain buffer: the unused byte and the header before its pixels.
constexpr size_t kPaddedHeaderBytes = kPaddedPictureAt + kRawHeaderBytes;
}  // namespace

void DataFileBuilder::Put(size_t offset, const std::vector<uint8_t>& data) {
  if (offset + data.size() > bytes_.size()) throw std::length_error("block past the file's end");
  std::copy(data.begin(), data.end(), bytes_.begin() + long(offset));
}

// Stores the low byte first: a width of 320, 0x0140, becomes 40 01. The caller must leave room for
// both bytes.
void DataFileBuilder::Put16(size_t offset, uint16_t value) {
  bytes_[offset] = uint8_t(value);
  bytes_[offset + 1] = uint8_t(value >> 8);
}

void DataFileBuilder::PutRaw(size_t offset, const Picture& p) {
  Put16(offset, p.width);
  Put16(offset + 2, p.height);
  Put(offset + kRawHeaderBytes, p.pixels);
}

DataFileBuilder& DataFileBuilder::Module(const std::vector<uint8_t>& module) {
  if (module.size() > kModuleBytes) throw std::length_error("module too large");
  Put(0, module);
  return *this;
}

// The half palette sits at the very end of the block whatever the picture's size, so the picture
// may only reach up to it.
DataFileBuilder& DataFileBuilder::Reveal(
    const Picture& p, const std::array<uint8_t, kHalfPaletteBytes>& halfPalette) {
  constexpr size_t kPaletteAt = kRevealPictureBytes - kHalfPaletteBytes;
  if (kRevealLeadBytes + kRawHeaderBytes + size_t(p.width) * p.height > kPaletteAt) {
    throw std::length_error("reveal picture too large");
  }
  PutRaw(kRevealPicture + kRevealLeadBytes, p);
  Put(kRevealPicture + kPaletteAt, std::vector<uint8_t>(halfPalette.begin(), halfPalette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Font(const std::vector<uint8_t>& records) {
  if (records.size() > kFontBytes - kFontLeadBytes) throw std::length_error("font too large");
  Put(kFont + kFontLeadBytes, records);
  return *this;
}

DataFileBuilder& DataFileBuilder::Quarters(const std::array<Picture, 4>& quarters,
                                           const Palette& palette) {
  // The pictures follow one another without gaps, each header starting where the pixels before it
  // end, while the palette has a fixed place behind them.
  size_t at = kQuarterPictures + kQuarterLeadBytes;
  for (const Picture& q : quarters) {
    PutRaw(at, q);
    at += kRawHeaderBytes + q.pixels.size();
  }
  Put(kQuarterPictures + kQuarterPicturesBytes,
      std::vector<uint8_t>(palette.begin(), palette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Zoom(const Picture& p, const Palette& palette) {
  // Adding the header and S + 1 gives the curtain's offset, so the palette's last byte lies just
  // before the curtain.
  const size_t paletteAt = kZoomPicture + kZoomHeaderBytes + kZoomLength + 1 - kPaletteBytes;
  if (kPaddedHeaderBytes + p.pixels.size() > kZoomLength + 1u - kPaletteBytes) {
    throw std::length_error("zoom too large");
  }
  Put16(kZoomPicture, kZoomLength);
  PutRaw(kZoomPicture + kZoomHeaderBytes + kPaddedPictureAt, p);
  Put(paletteAt, std::vector<uint8_t>(palette.begin(), palette.end()));
  return *this;
}

DataFileBuilder& DataFileBuilder::Curtain(const Picture& p) {
  if (kPaddedHeaderBytes + p.pixels.size() > kCurtainPictureBytes) {
    throw std::length_error("curtain too large");
  }
  PutRaw(kCurtainPicture + kCurtainHeaderBytes + kPaddedPictureAt, p);
  return *this;
}

std::vector<uint8_t> DataFileBuilder::EncodePcx(const Picture& p, const Palette& palette,
                                                size_t blockBytes) {
  if (p.width != kScreenWidth)
    throw std::invalid_argument("PCX pictures are as wide as the screen");
  std::vector<uint8_t> out(pcx::kHeaderBytes, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width;) {
      const uint8_t v = p.At(x, y);
      // A run stops at the row's end and at the largest count that a code byte can hold, 63. A row
      // of 320 equal pixels becomes five runs of 63 and one of 5.
      int run = 1;
      while (x + run < p.width && run < 0xFF - pcx::kRunCode && p.At(x + run, y) == v) ++run;
      // A value of 0xC0 or more would be read as a count, so even a single one gets a code byte:
      // C8 is stored as C1 C8, but 20 as itself.
      if (run > 1 || v >= pcx::kRunCode) out.push_back(uint8_t(pcx::kRunCode + run));
      out.push_back(v);
      x += run;
    }
  }
  // Must come before the resize, which would otherwise cut off picture data.
  if (out.size() + 1 + kPaletteBytes > blockBytes) {
    throw std::length_error("PCX too large for its block");
  }
  out.resize(blockBytes - 1 - kPaletteBytes, 0);
  // The marker of a 256-colour palette, which readers find by counting back from the block's end;
  // hence the zeros go before it.
  out.push_back(0x0C);
  // VGA colours have 6 bits and PCX colours 8, so 63 is stored as 252.
  for (uint8_t c : palette) out.push_back(uint8_t(c << 2));
  return out;
}

DataFileBuilder& DataFileBuilder::TopBand(const Picture& p, const Palette& palette) {
  Put(kTopBand, EncodePcx(p, palette, kTopBandBytes));
  return *this;
}

DataFileBuilder& DataFileBuilder::BottomBand(const Picture& p, const Palette& palette) {
  Put(kBottomBand, EncodePcx(p, palette, kBottomBandBytes));
  return *this;
}

DataFileBuilder& DataFileBuilder::EndPicture(const Picture& p, const Palette& palette) {
  Put(kEndPicture, EncodePcx(p, palette, kEndPictureBytes));
  return *this;
}

}  // namespace testing_support

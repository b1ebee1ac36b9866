/*
 * Copies pictures, palettes and glyphs out of a built data file at the fixed offsets of the layout
 * header. Raw pictures carry their own width and height, while the bands and the end picture go
 * through the PCX decoder. The quarters and the glyphs are chained: each one's start is known only
 * once the one before it has been read. The split palette is filled twice, so the quarters must be
 * read before the reveal.
 */
#include "tools/builder/shown_content.h"

#include <algorithm>

#include "tools/builder/layout.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/pcx.h"

namespace builder {

namespace {

using namespace layout;

uint16_t Read16(const std::vector<uint8_t>& f, size_t at) {
  return uint16_t(f[at] | (f[at + 1] << 8));
}

// A raw picture whose header is at `at`, read no further than `end`.
Picture ReadRaw(const std::vector<uint8_t>& f, size_t at, size_t end) {
  // The header is two little-endian words, width then height. Pixels that would lie at or past
  // `end` keep the value the Picture was made with.
  Picture p(Read16(f, at), Read16(f, at + 2));
  const size_t pixels = at + kRawHeaderBytes;
  for (size_t i = 0; i < p.pixels.size() && pixels + i < end; ++i) p.pixels[i] = f[pixels + i];
  return p;
}

void ReadPalette(const std::vector<uint8_t>& f, size_t at, Palette& palette, int first, int count) {
  for (int i = 0; i < count; ++i) {
    palette[first + i] = {f[at + 3 * i], f[at + 3 * i + 1], f[at + 3 * i + 2]};
  }
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& f, size_t at, size_t n) {
  return std::vector<uint8_t>(f.begin() + at, f.begin() + at + n);
}

Glyph ReadGlyph(const std::vector<uint8_t>& f, size_t& at, size_t end) {
  auto byte = [&](size_t i) -> uint8_t { return i < end ? f[i] : 0; };
  Glyph g;
  g.width = uint16_t(byte(at) | byte(at + 1) << 8);
  const uint16_t height = uint16_t(byte(at + 2) | byte(at + 3) << 8);
  int counts[4];
  int columns = 0;
  // Column k of plane p lands at x = 4k + p, so the widest plane sets the bitmap's width: a count
  // of 3 in plane 1 reaches x = 9, hence 10 columns.
  for (int p = 0; p < 4; ++p) {
    counts[p] = byte(at + 4 + p);
    columns = std::max(columns, counts[p] ? 4 * (counts[p] - 1) + p + 1 : 0);
  }
  at += 8;
  g.bitmap = Picture(uint16_t(columns), height);
  for (int p = 0; p < 4; ++p) {
    for (int y = 0; y < height; ++y) {
      // The bytes run plane by plane, each plane row by row; `at` ends on the next glyph's header.
      for (int k = 0; k < counts[p]; ++k) g.bitmap.at(4 * k + p, y) = byte(at++);
    }
  }
  return g;
}

}  // namespace

ShownContent ReadShownContent(const std::vector<uint8_t>& f) {
  ShownContent shown;

  // The word holds the buffer's length less one, so the palette is the last part of s + 1 bytes
  // and the pixels stop where it starts.
  const uint16_t s = Read16(f, kZoomPicture);
  const size_t zoomBuffer = kZoomPicture + kZoomHeaderBytes;
  shown.zoom = ReadRaw(f, zoomBuffer + kPaddedPictureAt, zoomBuffer + s + 1 - kPaletteBytes);
  ReadPalette(f, zoomBuffer + s + 1 - kPaletteBytes, shown.zoomPalette, 0, 256);
  const size_t curtainBuffer = kCurtainPicture + kCurtainHeaderBytes;
  shown.curtain =
      ReadRaw(f, curtainBuffer + kPaddedPictureAt, curtainBuffer + kCurtainPictureBytes);

  // Each quarter follows the previous one's pixels, at 16-bit offsets inside the block.
  size_t at = kQuarterPictures + kQuarterLeadBytes;
  for (Picture& q : shown.quarters) {
    q = ReadRaw(f, at, kQuarterPictures + kQuarterPicturesBytes);
    // The cast wraps the offset as 16-bit arithmetic does: 65,540 becomes 4.
    at = uint16_t(at - kQuarterPictures + kRawHeaderBytes + q.pixels.size()) + kQuarterPictures;
  }
  ReadPalette(f, kQuarterPictures + kQuarterPicturesBytes, shown.splitPalette, 0, 256);
  shown.reveal =
      ReadRaw(f, kRevealPicture + kRevealLeadBytes, kRevealPicture + kRevealPictureBytes);
  // Overwrites the upper entries that the quarters' full palette has just set.
  ReadPalette(f, kRevealPicture + kRevealPictureBytes - kHalfPaletteBytes, shown.splitPalette,
              reveal::kFirstEntry, 256 - reveal::kFirstEntry);

  at = kFont + kFontLeadBytes;
  for (Glyph& g : shown.font) g = ReadGlyph(f, at, kFont + kFontBytes);

  Palette ignored;
  constexpr uint16_t kBandRows = mainscene::kBandPictureRows;
  shown.topBand = DecodePcx(Slice(f, kTopBand, kTopBandBytes), kBandRows, &ignored);
  Palette bottom;
  shown.bottomBand = DecodePcx(Slice(f, kBottomBand, kBottomBandBytes), kBandRows, &bottom);
  shown.mainPalette = MainScenePalette(bottom);
  shown.endPicture =
      DecodePcx(Slice(f, kEndPicture, kEndPictureBytes), kScreenHeight, &shown.endPalette);
  return shown;
}

}  // namespace builder

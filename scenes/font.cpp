#include "scenes/font.h"

#include "services/data_file.h"
#include "video/screen.h"
#include "video/vga_regs.h"

constinit GlyphEntry GlyphTable[text::kGlyphCount] = {};

namespace {

constexpr uint16_t kFontBufferParagraphs = 947;  // the 14,377 bytes read, rounded up
constexpr uint16_t kRecordHeaderBytes = 8;       // width, height, four plane counts
constexpr uint16_t kGlyphHeaderBytes = 4;        // width, height
constexpr uint16_t kEntryBytes = 3;              // skip, colour
constexpr uint32_t kLargestBlock = 65536;        // a glyph is reached through one segment

struct GlyphRecord {
  uint16_t width;
  uint16_t height;
  uint8_t counts[4];  // bytes per row in planes 0 to 3
};

GlyphRecord ReadRecordHeader(hw::FarPtr buffer, uint16_t offset) {
  GlyphRecord r;
  r.width = hw::Read16(buffer.At(offset));
  r.height = hw::Read16(buffer.At(uint16_t(offset + 2)));
  for (int p = 0; p < 4; ++p) r.counts[p] = hw::Read8(buffer.At(uint16_t(offset + 4 + p)));
  return r;
}

// Appends the opaque bytes of one row of count bytes at src as (skip, colour) entries behind a
// count byte at out; returns the new end of the glyph.
uint16_t ConvertRow(hw::FarPtr buffer, uint16_t src, uint8_t count, hw::FarPtr glyph,
                    uint16_t out) {
  const uint16_t countAt = out++;
  uint8_t entries = 0;
  uint8_t previous = 0;
  for (uint8_t k = 0; k < count; ++k) {
    const uint8_t colour = hw::Read8(buffer.At(uint16_t(src + k)));
    if (colour == 0) continue;
    hw::Write16(glyph.At(out), uint16_t(k - previous));
    hw::Write8(glyph.At(uint16_t(out + 2)), colour);
    out = uint16_t(out + kEntryBytes);
    previous = k;
    ++entries;  // at most 255: a row has at most 255 bytes
  }
  hw::Write8(glyph.At(countAt), entries);
  return out;
}

// Moves past one converted row.
uint16_t SkipRow(hw::FarPtr glyph, uint16_t at) {
  return uint16_t(at + 1 + kEntryBytes * hw::Read8(glyph.At(at)));
}

}  // namespace

uint16_t ConvertGlyph(hw::FarPtr buffer, uint16_t offset, uint16_t available, GlyphEntry* entry) {
  if (available < kRecordHeaderBytes) return 0;
  const GlyphRecord r = ReadRecordHeader(buffer, offset);
  const uint32_t rowBytes = uint32_t(r.counts[0]) + r.counts[1] + r.counts[2] + r.counts[3];
  const uint32_t length = kRecordHeaderBytes + r.height * rowBytes;
  if (length > available) return 0;

  const uint16_t pixels = uint16_t(offset + kRecordHeaderBytes);
  uint32_t opaque = 0;
  for (uint16_t i = 0; i < length - kRecordHeaderBytes; ++i) {
    if (hw::Read8(buffer.At(uint16_t(pixels + i))) != 0) ++opaque;
  }
  // A plane with no bytes per row still stores a count of 0 for every row.
  const uint32_t size = kGlyphHeaderBytes + 4 * uint32_t(r.height) + kEntryBytes * opaque;

  // Without a block of its own (a glyph too large for one segment, or no memory left) the
  // letter keeps its width and draws nothing.
  entry->glyph = hw::FarPtr();
  entry->width = r.width;
  uint16_t segment = 0, largest = 0;
  if (size > kLargestBlock || !hw::DosAllocate(uint16_t((size + 15) >> 4), &segment, &largest)) {
    return uint16_t(length);
  }

  const hw::FarPtr glyph(segment, 0);
  hw::Write16(glyph.At(0), r.width);
  hw::Write16(glyph.At(2), r.height);
  uint16_t out = kGlyphHeaderBytes;
  uint16_t src = pixels;
  for (int p = 0; p < 4; ++p) {
    for (uint16_t row = 0; row < r.height; ++row) {
      out = ConvertRow(buffer, src, r.counts[p], glyph, out);
      src = uint16_t(src + r.counts[p]);
    }
  }
  entry->glyph = glyph;
  return uint16_t(length);
}

// Without memory for the buffer no glyph is loaded. A data file that ends early leaves the
// glyph whose record it cuts, and every later one, with neither width nor pixels. Either way the
// writer keeps its timing and shows what there is.
void LoadFont() {
  uint16_t segment = 0, largest = 0;
  if (!hw::DosAllocate(kFontBufferParagraphs, &segment, &largest)) return;
  const hw::FarPtr buffer(segment, 0);
  SeekDataFile(datafile::kFont);
  const uint16_t got = hw::DosRead(DataFile, buffer, datafile::kFontBytes);

  uint16_t offset = datafile::kFontLeadBytes;
  for (uint16_t c = 0; c < text::kGlyphCount && offset < got; ++c) {
    const uint16_t used = ConvertGlyph(buffer, offset, uint16_t(got - offset), &GlyphTable[c]);
    if (used == 0) break;  // this record and every later one run past the bytes read
    offset = uint16_t(offset + used);
  }
  hw::DosFree(segment);
}

uint16_t DrawGlyph(const GlyphEntry& glyph, int16_t x, uint16_t y) {
  if (y >= text::kClipRow || glyph.glyph.segment == 0) return glyph.width;
  const hw::FarPtr g = glyph.glyph;
  const uint16_t height = hw::Read16(g.At(2));
  const uint16_t shown = text::kClipRow - y < height ? uint16_t(text::kClipRow - y) : height;

  // Glyph plane p is screen plane (x + p) mod 4, in byte (x + p) div 4 of each row: a plane bit
  // that rotates through both nibbles, and the byte one further after plane 3.
  hw::FarPtr firstRow = PageBase(Video.DrawPage).At(uint16_t(Video.LineOffsets[y] + (x >> 2)));
  uint8_t planes = uint8_t(0x11 << (x & 3));
  hw::FarPtr list = g.At(kGlyphHeaderBytes);
  for (int p = 0; p < 4; ++p) {
    vga::SetMapMask(planes);
    list = hw::StoreSkipRows(firstRow, kBytesPerLine, list, shown);
    for (uint16_t row = shown; row < height; ++row) list.offset = SkipRow(g, list.offset);
    if (planes & 0x80) ++firstRow.offset;
    planes = uint8_t(planes << 1 | planes >> 7);
  }
  return glyph.width;
}

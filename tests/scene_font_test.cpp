// The writer's font: conversion of the glyph records, drawing, and loading from the data file,
// including too little memory and a file that ends early.
#include <gtest/gtest.h>

#include "scene_support.h"
#include "scenes/font.h"
#include "video/vga_regs.h"

namespace {

using scene_test::FontBlock;
using scene_test::InDirectory;
using scene_test::Pixel;
using scene_test::StartLikeTheProgram;
using scene_test::SyntheticFontRecords;
using scene_test::WriteDataFile;
using testing_support::TestMachine;

hw::FarPtr PutInDosMemory(const std::vector<uint8_t>& bytes) {
  uint16_t segment = 0, largest = 0;
  EXPECT_TRUE(hw::DosAllocate(uint16_t((bytes.size() + 15) / 16), &segment, &largest));
  hw::CopyFromNear(hw::FarPtr(segment, 0), bytes.data(), uint16_t(bytes.size()));
  return hw::FarPtr(segment, 0);
}

std::vector<uint8_t> ReadDosMemory(hw::FarPtr at, size_t count) {
  std::vector<uint8_t> bytes(count);
  hw::CopyToNear(bytes.data(), at, uint16_t(count));
  return bytes;
}

struct ConvertCase {
  const char* name;
  std::vector<uint8_t> record;
  std::vector<uint8_t> converted;
};

void PrintTo(const ConvertCase& c, std::ostream* os) {
  *os << c.name;
}

class ConvertGlyphTest : public testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertGlyphTest, ListsTheOpaquePixelsPlaneByPlaneAndRowByRow) {
  const ConvertCase& c = GetParam();
  TestMachine tm;
  uint16_t used = 0;
  GlyphEntry entry{};
  std::vector<uint8_t> converted;
  tm.Run([&] {
    StartLikeTheProgram(false);
    // Behind three bytes of something else, followed by bytes that must not be read.
    std::vector<uint8_t> buffer = {1, 2, 3};
    buffer.insert(buffer.end(), c.record.begin(), c.record.end());
    buffer.insert(buffer.end(), 16, 0x77);
    const hw::FarPtr at = PutInDosMemory(buffer);
    used = ConvertGlyph(at, 3, uint16_t(buffer.size() - 3), &entry);
    if (entry.glyph.segment != 0) converted = ReadDosMemory(entry.glyph, c.converted.size());
  });
  EXPECT_EQ(used, c.record.size());
  EXPECT_EQ(entry.width, c.record[0] | c.record[1] << 8);
  EXPECT_EQ(converted, c.converted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertGlyphTest,
    testing::Values(
        // Skips count from the row's first byte, then from the entry before.
        ConvertCase{"SkipsBetweenEntries",
                    {20, 0, 1, 0, 5, 1, 1, 1, /*p0*/ 5, 0, 0, 6, 6, /*p1*/ 0, /*p2*/ 1, /*p3*/ 0},
                    {20, 0, 1, 0, 3, 0, 0, 5, 3, 0, 6, 1, 0, 6, 0, 1, 0, 0, 1, 0}},
        ConvertCase{"RowsOfEachPlane",
                    {6, 0, 2, 0, 2, 1, 1, 1, /*p0*/ 7, 0, 0, 9, /*p1*/ 0, 3, /*p2*/ 4, 0,
                     /*p3*/ 0, 0},
                    {6, 0, 2, 0, 1, 0, 0, 7, 1, 1, 0, 9, 0, 1, 0, 0, 3, 1, 0, 0, 4, 0, 0, 0}},
        // A plane without bytes has rows without pixels.
        ConvertCase{"PlaneWithoutBytes",
                    {6, 0, 2, 0, 1, 0, 1, 1, /*p0*/ 7, 9, /*p2*/ 4, 0, /*p3*/ 0, 5},
                    {6, 0, 2, 0, 1, 0, 0, 7, 1, 0, 0, 9, 0, 0, 1, 0, 0, 4, 0, 0, 1, 0, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvertGlyph, RefusesARecordThatRunsPastTheBytes) {
  TestMachine tm;
  uint16_t used = 1;
  GlyphEntry entry{{0x1234, 0}, 99};
  tm.Run([&] {
    StartLikeTheProgram(false);
    const std::vector<uint8_t> record = {4, 0, 3, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    used = ConvertGlyph(PutInDosMemory(record), 0, uint16_t(record.size()), &entry);
  });
  EXPECT_EQ(used, 0);
  EXPECT_EQ(entry.width, 99);
  EXPECT_EQ(entry.glyph.segment, 0x1234);
}

// A glyph of 65,535 rows with no bytes in any plane would need 256 KB: it keeps its width,
// gets no block, and the record (8 bytes) is consumed so that the next one can follow.
TEST(ConvertGlyph, GivesNoBlockToAGlyphLargerThanASegment) {
  TestMachine tm;
  uint16_t used = 0, largestBefore = 0, largestAfter = 0;
  GlyphEntry entry{};
  tm.Run([&] {
    StartLikeTheProgram(false);
    const hw::FarPtr at = PutInDosMemory({9, 0, 0xFF, 0xFF, 0, 0, 0, 0});
    uint16_t segment = 0;
    hw::DosAllocate(0xFFFF, &segment, &largestBefore);
    used = ConvertGlyph(at, 0, 8, &entry);
    hw::DosAllocate(0xFFFF, &segment, &largestAfter);
  });
  EXPECT_EQ(used, 8);
  EXPECT_EQ(entry.width, 9);
  EXPECT_EQ(entry.glyph.segment, 0);
  EXPECT_EQ(largestAfter, largestBefore);
}

// A glyph of distinct colours drawn at a column that is not a multiple of 4 over a filled page:
// every opaque pixel lands in its place, transparent ones leave the page as it was.
TEST(DrawGlyph, PutsEachOpaquePixelInItsPlaneAndRow) {
  scene_test::GlyphDrawing drawing;
  drawing.width = 11;
  for (int r = 0; r < 5; ++r) {
    std::vector<uint8_t> row(11, 0);
    for (int x = 0; x < 11; ++x) row[x] = (x + r) % 3 == 0 ? 0 : uint8_t(1 + r * 11 + x);
    drawing.rows.push_back(row);
  }
  TestMachine tm;
  uint16_t width = 0;
  scene_test::RunPlanar(tm, [&] {
    StartLikeTheProgram(false);
    const auto record = scene_test::EncodeRecord(drawing);
    GlyphEntry entry{};
    ConvertGlyph(PutInDosMemory(record), 0, uint16_t(record.size()), &entry);
    vga::SetMapMask(0x0F);
    hw::Fill32(PageBase(kPage0), 0xC8C8C8C8, 8192);
    width = DrawGlyph(entry, 13, 120);
  });
  EXPECT_EQ(width, 11);
  for (int y = 110; y < 135; ++y) {
    for (int x = 0; x < 40; ++x) {
      const int gx = x - 13, gy = y - 120;
      const bool inside = gx >= 0 && gx < 11 && gy >= 0 && gy < 5;
      const uint8_t want = inside && drawing.rows[gy][gx] != 0 ? drawing.rows[gy][gx] : 0xC8;
      EXPECT_EQ(Pixel(tm, kPage0, x, y), want) << x << "," << y;
    }
  }
}

struct ClipCase {
  uint16_t y;
  int firstRow, lastRow;  // painted rows, -1 for none
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << "row " << c.y;
}

class DrawGlyphClipTest : public testing::TestWithParam<ClipCase> {};

TEST_P(DrawGlyphClipTest, NeverWritesRow345OrBelow) {
  const ClipCase& c = GetParam();
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] {
    StartLikeTheProgram(false);
    const auto record = scene_test::EncodeRecord(scene_test::SyntheticGlyph('H'));
    GlyphEntry entry{};
    ConvertGlyph(PutInDosMemory(record), 0, uint16_t(record.size()), &entry);
    EXPECT_EQ(DrawGlyph(entry, 100, c.y), 8);
  });
  const auto painted = scene_test::NonZero(tm, kPage0);
  if (c.firstRow < 0) {
    EXPECT_EQ(painted.count, 0);
  } else {
    EXPECT_EQ(painted.bounds.top, c.firstRow);
    EXPECT_EQ(painted.bounds.bottom, c.lastRow);
    EXPECT_EQ(painted.count, 7 * (c.lastRow - c.firstRow + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawGlyphClipTest,
                         testing::Values(ClipCase{300, 300, 315}, ClipCase{329, 329, 344},
                                         ClipCase{340, 340, 344}, ClipCase{344, 344, 344},
                                         ClipCase{345, -1, -1}, ClipCase{399, -1, -1}));

// LoadFont on a data file with the synthetic font, in a machine with free paragraphs.
struct Loaded {
  std::vector<GlyphEntry> glyphs;
  uint16_t holeSegment = 0;  // where a buffer of the font buffer's size lands afterwards
};

Loaded Load(const std::vector<uint8_t>& block, uint32_t fileSize = scene_test::kDataFileSize,
            uint32_t freeParagraphs = 0) {
  TestMachine tm(InDirectory(WriteDataFile(block, fileSize), freeParagraphs));
  Loaded out;
  tm.Run([&] {
    StartLikeTheProgram();
    LoadFont();
    uint16_t largest = 0;
    hw::DosAllocate(947, &out.holeSegment, &largest);
  });
  out.glyphs.assign(GlyphTable, GlyphTable + text::kGlyphCount);
  return out;
}

TEST(LoadFont, ConvertsEveryRecordAndFreesItsBuffer) {
  const auto records = SyntheticFontRecords();
  const Loaded font = Load(FontBlock(records));
  for (int c = 0; c < 91; ++c) {
    EXPECT_EQ(font.glyphs[c].width, scene_test::SyntheticGlyph(char(32 + c)).width) << c;
    EXPECT_NE(font.glyphs[c].glyph.segment, 0) << c;
  }
  // The buffer was taken before the glyphs and given back after them.
  EXPECT_NE(font.holeSegment, 0);
  EXPECT_LT(font.holeSegment, font.glyphs[0].glyph.segment);
}

TEST(LoadFont, DrawsTheGlyphsOfTheFile) {
  const auto records = SyntheticFontRecords();
  TestMachine tm(InDirectory(WriteDataFile(FontBlock(records))));
  scene_test::RunPlanar(tm, [&] {
    StartLikeTheProgram();
    LoadFont();
    DrawGlyph(GlyphTable['Q' - 32], 50, 200);
  });
  const auto drawing = scene_test::SyntheticGlyph('Q');
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < drawing.width; ++x)
      EXPECT_EQ(Pixel(tm, kPage0, 50 + x, 200 + r), drawing.rows[r][x]) << x << "," << r;
}

TEST(LoadFont, WithoutMemoryForItsBufferLoadsNothing) {
  const Loaded font = Load(FontBlock(SyntheticFontRecords()), scene_test::kDataFileSize, 900);
  for (const GlyphEntry& g : font.glyphs) {
    EXPECT_EQ(g.width, 0);
    EXPECT_EQ(g.glyph.segment, 0);
  }
}

// Room for the buffer and a few glyphs: those get their pixels, the rest only their widths.
TEST(LoadFont, WhenMemoryRunsOutTheRestKeepTheirWidths) {
  const Loaded font = Load(FontBlock(SyntheticFontRecords()), scene_test::kDataFileSize, 1200);
  int withPixels = 0;
  for (int c = 0; c < 91; ++c) {
    EXPECT_EQ(font.glyphs[c].width, scene_test::SyntheticGlyph(char(32 + c)).width) << c;
    if (font.glyphs[c].glyph.segment != 0) {
      EXPECT_EQ(withPixels, c) << "glyphs with pixels come first";
      ++withPixels;
    }
  }
  EXPECT_GT(withPixels, 0);
  EXPECT_LT(withPixels, 91);
}

struct ShortFileCase {
  const char* name;
  int32_t cutInRecord;  // the file ends this many bytes into record 10 (negative: before the block)
  int loaded;
};

void PrintTo(const ShortFileCase& c, std::ostream* os) {
  *os << c.name;
}

class LoadFontShortFileTest : public testing::TestWithParam<ShortFileCase> {};

TEST_P(LoadFontShortFileTest, LoadsTheRecordsThatWereRead) {
  const ShortFileCase& c = GetParam();
  const auto records = SyntheticFontRecords();
  uint32_t record10 = scene_test::kFontOffset + 5;
  for (int k = 0; k < 10; ++k) record10 += uint32_t(records[k].size());
  const uint32_t size =
      c.cutInRecord < 0 ? scene_test::kFontOffset - 100 : record10 + uint32_t(c.cutInRecord);
  const Loaded font = Load(FontBlock(records), size);
  for (int g = 0; g < 91; ++g) {
    const bool loaded = g < c.loaded;
    EXPECT_EQ(font.glyphs[g].glyph.segment != 0, loaded) << g;
    EXPECT_EQ(font.glyphs[g].width, loaded ? records[g][0] : 0) << g;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadFontShortFileTest,
                         testing::Values(ShortFileCase{"EndsBeforeTheBlock", -1, 0},
                                         ShortFileCase{"EndsAtARecord", 0, 10},
                                         ShortFileCase{"EndsInAHeader", 5, 10},
                                         ShortFileCase{"EndsInThePixels", 100, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged record with absurd counts runs past the 14,377 bytes: it and every later glyph stay
// empty, the earlier ones load.
TEST(LoadFont, StopsAtARecordThatRunsPastTheBlock) {
  auto records = SyntheticFontRecords();
  records[20][2] = 0xFF;                                                     // height 255 ...
  records[20][4] = records[20][5] = records[20][6] = records[20][7] = 0xFF;  // ... x 1,020 bytes
  const Loaded font = Load(FontBlock(records));
  for (int g = 0; g < 91; ++g) EXPECT_EQ(font.glyphs[g].glyph.segment != 0, g < 20) << g;
}

}  // namespace

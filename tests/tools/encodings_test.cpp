// The builder's encodings: PCX runs as the show decodes them, glyph records as the writer reads
// them, the font source with its faults named, palette PNG files, the data file's text trailer
// and the text's room in ZORVA.COM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/builder/com_program.h"
#include "tools/builder/font.h"
#include "tools/builder/pcx.h"
#include "tools/builder/png.h"
#include "tools/builder/text_trailer.h"

namespace {

using builder::Picture;

// In PCX data a byte with its two top bits set is read as a run count, so a colour of 0xC0 or
// above cannot stand alone: even a single pixel of it is stored as a run of one. Rows 1 and 2 mix
// long runs of such colours with single ones, and the decoding at the end shows that both come
// back.
TEST(Pcx, RunsKeepHighColoursInRunsAndStopAtLineEnds) {
  Picture p(320, 3, 0);
  for (int x = 0; x < 320; ++x) p.at(x, 1) = uint8_t(x < 100 ? 0xC0 : 0xC0 + x % 3);
  for (int x = 0; x < 320; ++x) p.at(x, 2) = uint8_t(x % 2 ? 0x10 : 0xFF);
  const std::vector<uint8_t> runs = builder::EncodePcxRuns(p);
  // Row 0: runs of 63, 63, 63, 63, 63 and 5.
  EXPECT_EQ(std::vector<uint8_t>(runs.begin(), runs.begin() + 12),
            (std::vector<uint8_t>{0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}));
  builder::Palette palette{};
  palette[0xC0] = {63, 1, 2};
  const builder::PcxResult pcx = builder::EncodePcx("test", p, palette, 4000);
  ASSERT_EQ(pcx.error, "");
  ASSERT_EQ(pcx.bytes.size(), 4000u);
  builder::Palette back{};
  size_t runBytes = 0;
  // The decoder also tells how many bytes the runs took, so filler read as pixel data would show
  // as a different runBytes.
  EXPECT_EQ(builder::DecodePcx(pcx.bytes, 3, &back, &runBytes).pixels, p.pixels);
  EXPECT_EQ(runBytes, runs.size());
  EXPECT_EQ(back, palette);
}

// Column x goes to plane x % 4, so a glyph 5 wide has the counts 2, 1, 1 and 1. Within a plane the
// pixels go row by row: plane 0 holds columns 0 and 4 of row 0 (0, 155), then those of row 1 (152,
// 152).
TEST(Font, RecordPutsColumnsIntoTheirPlanes) {
  builder::Glyph g;
  g.width = 5;
  g.bitmap = Picture(5, 2, 0);
  for (int x = 0; x < 5; ++x) g.bitmap.at(x, 1) = uint8_t(152 + x % 4);
  // This pixel in row 0 tells the two possible orders apart: column by column, plane 0 would read
  // 0, 152, 155, 152.
  g.bitmap.at(4, 0) = 155;
  EXPECT_EQ(builder::GlyphRecord(g),
            (std::vector<uint8_t>{5, 0, 2, 0, 2, 1, 1, 1,  // width, height, counts
                                  0, 155, 152, 152,        // plane 0: columns 0 and 4
                                  0, 153,                  // plane 1
                                  0, 154,                  // plane 2
                                  0, 155}));               // plane 3
}

// The digits '1' to '4' become the colours 152 to 155 and '.' becomes 0. The source needs a glyph
// for each code from 32 to 122. The remark line after '#' draws nothing but still counts in the
// line numbers.
TEST(Font, SourceParsesAndNamesItsFaults) {
  std::string text = "# two rows\n";
  for (int code = 32; code <= 122; ++code) {
    text += "code " + std::to_string(code) + " width 4\n.12.\n34..\n";
  }
  std::string error;
  const auto font = builder::ParseFont(text, &error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ((*font)[0].bitmap.pixels, (std::vector<uint8_t>{0, 152, 153, 0, 154, 155, 0, 0}));
  EXPECT_FALSE(builder::ParseFont(text.substr(0, text.rfind("code")), &error));
  EXPECT_EQ(error, "font source: no glyph for code 122");
  EXPECT_FALSE(builder::ParseFont(text + "code 40 width 2\n", &error));
  EXPECT_EQ(error, "font source, line 275: code 40 drawn twice");
  EXPECT_FALSE(builder::ParseFont("code 32 width 3\n.x..\n", &error));
  EXPECT_EQ(error, "font source, line 2: pixels are '.' or '1' to '4'");
}

// The 6-bit values of the DAC are widened to 8 bits for a PNG: 63 becomes 255, 1 becomes 4 and 32
// becomes 130. The first loop shows that all 64 values survive the way there and back, which code
// that rewrites a palette file relies on.
TEST(Png, PaletteFilesKeepTheirIndicesAndTheDacsColours) {
  for (int c = 0; c < 64; ++c) EXPECT_EQ(builder::To6(builder::To8(uint8_t(c))), c);
  Picture p(3, 2);
  p.pixels = {0, 7, 255, 128, 1, 7};
  builder::Palette palette{};
  palette[7] = {63, 1, 32};
  palette[255] = {5, 60, 0};
  testing_support::TempDir dir;
  const std::string path = (dir.path() / "p.png").string();
  ASSERT_TRUE(builder::WriteIndexedPng(path, p, palette));
  std::string error;
  const auto back = builder::ReadPng(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->indexed);
  EXPECT_EQ(back->indices, p.pixels);
  ASSERT_EQ(back->entries.size(), 256u);
  EXPECT_EQ(back->entries[7], (std::array<uint8_t, 3>{255, 4, 130}));
  EXPECT_EQ((std::vector<uint8_t>(back->rgba.begin() + 4, back->rgba.begin() + 8)),
            (std::vector<uint8_t>{255, 4, 130, 255}));
}

// The 254 ends the text; without it FindText reports damage, as a case further down shows.
const std::vector<uint8_t> kText = {'H', 'i', 0, 255, 254};

std::vector<uint8_t> TextOf(const std::vector<uint8_t>& file, const text_trailer::CarriedText& t) {
  return std::vector<uint8_t>(file.begin() + long(t.at), file.begin() + long(t.at + t.count));
}

TEST(TextTrailer, ReadsBackWhatWasAppended) {
  std::vector<uint8_t> file(1000, 0x5A);
  text_trailer::Append(file, kText);
  EXPECT_EQ(file.size(), 1000 + kText.size() + text_trailer::kTailBytes);
  const auto found = text_trailer::FindText(file.data(), file.size(), 2331);
  EXPECT_TRUE(found.marked);
  EXPECT_EQ(found.damage, nullptr);
  EXPECT_EQ(TextOf(file, found), kText);
}

// The check is the CRC-32 that zlib computes: data files written with it read as before.
TEST(TextTrailer, ChecksumIsTheCrc32OfZipAndPng) {
  const struct {
    std::string bytes;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        text_trailer::Checksum(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()),
        c.crc)
        << c.bytes;
  }
}

TEST(TextTrailer, AFileWithoutOneHasNoTextAndADamagedOneSaysSo) {
  const std::vector<uint8_t> plain(377401, 0);
  const auto none = text_trailer::FindText(plain.data(), plain.size(), 2331);
  EXPECT_FALSE(none.marked) << "no trailer is no fault";
  EXPECT_EQ(none.damage, nullptr);
  const struct {
    const char* what;
    std::vector<uint8_t> text;
    size_t flip;  // a byte to change after appending, counted from the end
    const char* error;
  } cases[] = {
      {"checksum", kText, 9, "damaged (the checksum does not match)"},
      {"length past the file", kText, 13, "damaged (longer than the file)"},
      {"byte the writer cannot type", {'H', 7, 0, 255, 254}, 0, "not one the writer can type"},
      {"no end marker", {'H', 'i', 0, 255}, 0, "not one the writer can type"},
      {"longer than the room", std::vector<uint8_t>(2400, 254), 0, "not one the writer can type"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> file(500, 0);
    // Append puts a matching checksum behind whatever text it is given, so the cases with flip 0
    // get past that check and are refused for the text itself. The other two change one bit of the
    // finished file.
    text_trailer::Append(file, c.text);
    if (c.flip) file[file.size() - c.flip] ^= 0x40;
    const auto found = text_trailer::FindText(file.data(), file.size(), 2331);
    EXPECT_TRUE(found.marked) << c.what;
    // This must end the test on failure, since the next statement builds a string from the
    // pointer.
    ASSERT_NE(found.damage, nullptr) << c.what;
    EXPECT_NE(std::string(found.damage).find(c.error), std::string::npos)
        << c.what << ": " << found.damage;
  }
}

// The text room is the last 2331 bytes, here zeros closed by a 254. That leaves 3000 - 2331 = 669
// bytes of program in front, which must come out unchanged.
TEST(ProgramText, FillsTheRoomAtTheImagesEnd) {
  std::vector<uint8_t> program(3000, 0x90);
  std::fill(program.end() - 2331, program.end(), 0);
  program.back() = 254;
  std::string error;
  const auto with = builder::ProgramWithText(program, kText, &error);
  ASSERT_TRUE(with) << error;
  EXPECT_EQ(std::vector<uint8_t>(with->begin(), with->begin() + 669),
            std::vector<uint8_t>(669, 0x90));
  EXPECT_EQ(builder::ProgramText(*with), kText);
  EXPECT_EQ(with->size(), program.size());
  // A program whose last bytes are code, not a text room, is not touched.
  EXPECT_FALSE(builder::ProgramWithText(std::vector<uint8_t>(3000, 0x90), kText, &error));
  EXPECT_NE(error.find("are not the room of an invitation text"), std::string::npos) << error;
}

}  // namespace

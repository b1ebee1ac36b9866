// The zorva.dat that the build makes from content/ (paths from the build): every block at its
// offset with its length and header, the text trailer after them, the same bytes from a second
// run, and pictures that read back as the show reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenes/writer_text.h"
#include "services/text_trailer.h"
#include "tools/builder/font.h"
#include "tools/builder/pcx.h"

namespace {

// A file that can't be opened gives an empty vector, not an error, so callers check the size
// before they index into it.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BuiltFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file = ReadFile(std::string(ZORVA_DATA_FILE));
    // The last block ends at 338993 + 38408 = 377401, and the trailer needs room after it. A
    // failure here skips the test body, so the tests can index the fixed offsets without bounds
    // checks.
    ASSERT_GT(file.size(), 377401u);
  }
  // Low byte first: the bytes 3C 86 give 34364.
  uint16_t U16(size_t at) const { return uint16_t(file[at] | file[at + 1] << 8); }
  bool AllZero(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      if (file[i] != 0) return false;
    }
    return true;
  }
  // A VGA palette component has six bits, hence 63. The assertion leaves only this helper; the
  // calling test goes on.
  void ExpectPaletteInRange(size_t at, size_t bytes) const {
    for (size_t i = 0; i < bytes; ++i) ASSERT_LE(file[at + i], 63) << "byte " << at + i;
  }
  std::vector<uint8_t> file;
};

TEST_F(BuiltFile, ModuleIsTheSongFollowedByFiller) {
  const std::vector<uint8_t> song = ReadFile(std::string(ZORVA_CONTENT_DIR) + "/song.s3m");
  ASSERT_GE(song.size(), 96u);
  ASSERT_LE(song.size(), 182784u);
  EXPECT_TRUE(std::equal(song.begin(), song.end(), file.begin()));
  EXPECT_EQ(std::string(file.begin() + 44, file.begin() + 48), "SCRM");
  // The range is half-open, so a song of exactly 182784 bytes passes with no filler.
  EXPECT_TRUE(AllZero(song.size(), 182784));
}

TEST_F(BuiltFile, RevealPictureBlock) {
  const size_t at = 182784;
  const uint16_t w = U16(at + 4), h = U16(at + 6);
  EXPECT_LE(size_t(w) * h, 10176u);
  EXPECT_LE(20 + w, 320);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    const uint8_t c = file[at + 8 + i];
    // The block brings 128 palette entries (384 bytes), which serve colours 128-255; 0 is the one
    // colour allowed below them.
    ASSERT_TRUE(c == 0 || c >= 128) << "pixel " << i << " colour " << int(c);
  }
  // The palette's place is fixed at 8 + 10176 however small the picture is, and its end, 193352,
  // is where the font block starts.
  ExpectPaletteInRange(at + 10184, 384);
}

TEST_F(BuiltFile, FontBlockHoldsNinetyOneRecordsInTheBytesRead) {
  size_t at = 193352 + 5;
  for (int code = 32; code <= 122; ++code) {
    const uint16_t height = U16(at + 2);
    size_t perRow = 0;
    for (int p = 0; p < 4; ++p) {
      EXPECT_GE(file[at + 4 + p], 1) << "code " << code << " plane " << p;
      perRow += file[at + 4 + p];
    }
    EXPECT_GE(height, 1) << code;
    EXPECT_LE(height, 22) << code;
    for (size_t i = 0; i < height * perRow; ++i) {
      const uint8_t c = file[at + 8 + i];
      ASSERT_TRUE(c == 0 || (c >= 152 && c <= 155)) << "code " << code << " colour " << int(c);
    }
    // Records vary in length, so each is found only by walking the ones before it: height 10 with
    // plane widths 3, 2, 2, 2 has 90 pixels, and the next record starts 98 bytes on.
    at += 8 + height * perRow;
  }
  EXPECT_LE(at, 193352u + 14377u);
  EXPECT_TRUE(AllZero(at, 208497));
}

TEST_F(BuiltFile, QuarterPicturesBlock) {
  size_t at = 208497 + 4;
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(U16(at), 160) << k;
    EXPECT_EQ(U16(at + 2), 100) << k;
    // Colours stay below 128 because the upper half of this palette belongs to the reveal picture.
    for (size_t i = 0; i < 16000; ++i) ASSERT_LE(file[at + 4 + i], 127) << "picture " << k;
    at += 16004;
  }
  EXPECT_EQ(at, 208497u + 64020u);
  ExpectPaletteInRange(at, 768);
  // Entries 128-255 are the reveal picture's half palette, as the screen shows them.
  EXPECT_TRUE(
      std::equal(file.begin() + at + 384, file.begin() + at + 768, file.begin() + 182784 + 10184));
  EXPECT_EQ(at + 768, 273285u);
}

TEST_F(BuiltFile, ZoomPictureBlock) {
  const size_t at = 273285;
  const uint16_t s = U16(at);
  EXPECT_EQ(s, 34364);
  // The length word is one less than the bytes after the four-byte header: 273285 + 4 + 34365 =
  // 307654, the curtain's block.
  EXPECT_EQ(at + s + 5, 307654u);
  const uint16_t w = U16(at + 5), h = U16(at + 7);
  EXPECT_LT(w, 512);
  EXPECT_GT(h, 0);
  // Five bytes and the pixels must end before the palette, which takes the last 768 bytes: 5 + 240
  // * 138 = 33125 fits in 33597.
  EXPECT_LE(size_t(w) * h + 5, s + 1u - 768u);
  // The last zoom frame is 138 rows high and about the picture's own size.
  EXPECT_EQ(h, 138);
  EXPECT_NEAR(w, 240, 2);
  ExpectPaletteInRange(at + 4 + s + 1 - 768, 768);
}

TEST_F(BuiltFile, CurtainPictureBlock) {
  const size_t at = 307654;
  EXPECT_EQ(U16(at + 5), 320);
  EXPECT_EQ(U16(at + 7), 34);
  EXPECT_TRUE(AllZero(at + 4 + 10886, 319311));
}

TEST_F(BuiltFile, PcxBlocksFillTheirPicturesBeforeTheirPalettes) {
  const struct {
    size_t at, length;
    uint16_t height;
  } blocks[] = {{319311, 10917, 200}, {330228, 8765, 200}, {338993, 38408, 400}};
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.at);
    const std::vector<uint8_t> pcx(file.begin() + b.at, file.begin() + b.at + b.length);
    EXPECT_EQ(pcx[0], 0x0A);
    EXPECT_EQ(pcx[2], 1);
    EXPECT_EQ(pcx[3], 8);
    EXPECT_EQ(pcx[8] | pcx[9] << 8, 319);
    EXPECT_EQ(pcx[10] | pcx[11] << 8, b.height - 1);
    EXPECT_EQ(pcx[66] | pcx[67] << 8, 320);
    EXPECT_EQ(pcx[b.length - 769], 0x0C);
    size_t runBytes = 0;
    builder::DecodePcx(pcx, b.height, nullptr, &runBytes);
    // The 128-byte header and the encoded runs must stop at or before the 0x0C marker that
    // precedes the 768 palette bytes.
    EXPECT_LE(128 + runBytes, b.length - 769);
  }
}

// The native program's copy of the text: right after the blocks, as the programs hold it.
TEST_F(BuiltFile, TextTrailerFollowsTheBlocks) {
  const auto text = text_trailer::FindText(file.data(), file.size(), kWriterTextBytes);
  ASSERT_TRUE(text.marked);
  ASSERT_EQ(text.damage, nullptr) << text.damage;
  // Text and tail account for every byte after the blocks, so nothing may follow the trailer.
  EXPECT_EQ(377401 + text.count + text_trailer::kTailBytes, file.size());
  EXPECT_TRUE(std::equal(file.begin() + long(text.at), file.begin() + long(text.at + text.count),
                         WriterText));
}

TEST_F(BuiltFile, SecondRunGivesTheSameBytes) {
  const std::string out = ::testing::TempDir() + "zorva-again.dat";
  const std::string command = std::string(ZORVA_BUILD) + " --content=" + ZORVA_CONTENT_DIR +
                              " --data-file=" + out + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(ReadFile(out) == file);
  std::remove(out.c_str());
}

}  // namespace

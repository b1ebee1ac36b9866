// What the builder writes from a small valid content, and each way it refuses content that
// breaks the layout: the message names the block, the limit and the value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/builder/data_file.h"
#include "tools/builder/main_palette.h"
#include "tools/builder/pcx.h"
#include "tools/builder/placeholder_song.h"
#include "tools/builder/shown_content.h"

namespace {

using builder::Content;
using builder::Picture;

// Flat pictures at their largest sizes, a font of small blocks, and palettes in range.
Content SmallContent() {
  Content c;
  c.module = builder::PlaceholderSong();
  c.zoom = Picture(242, 138, 7);
  c.curtain = Picture(320, 34, 9);
  for (Picture& q : c.quarters) q = Picture(160, 100, 5);
  c.quarters[3].at(159, 99) = 127;
  c.reveal = Picture(280, 36, 200);
  c.reveal.at(0, 0) = 0;
  for (int i = 0; i < 256; ++i) {
    const uint8_t v = uint8_t(i / 4);
    c.zoomPalette[i] = c.quarterPalette[i] = c.revealPalette[i] = c.endPalette[i] = {v, 0, v};
  }
  c.mainPalette = builder::MainSceneRamps();
  c.mainPalette[20] = {62, 2, 63};
  c.mainPalette[128] = {40, 20, 63};
  c.topBand = Picture(320, 200, 0);
  c.bottomBand = Picture(320, 200, 20);
  c.endPicture = Picture(320, 400, 3);
  for (int i = 0; i < builder::kGlyphCount; ++i) {
    builder::Glyph& g = c.font[i];
    g.width = uint16_t(3 + i % 6);
    g.bitmap = Picture(uint16_t(4 + i % 5), uint16_t(10 + i % 7), 0);
    g.bitmap.at(i % 4, 2) = uint8_t(152 + i % 4);
  }
  return c;
}

// Noise that no run-length coder can shorten.
Picture Noise(uint16_t height) {
  Picture p(320, height);
  uint32_t x = 1;
  for (uint8_t& v : p.pixels) {
    x = x * 1664525u + 1013904223u;
    v = uint8_t(1 + (x >> 24) % 120);
  }
  return p;
}

TEST(Builder, SmallContentReadsBackAsTheShowReadsIt) {
  const Content c = SmallContent();
  const builder::BuildResult built = builder::BuildDataFile(c);
  ASSERT_EQ(built.error, "");
  ASSERT_EQ(built.bytes.size(), 377401u);
  const builder::ShownContent shown = builder::ReadShownContent(built.bytes);
  EXPECT_EQ(shown.zoom.pixels, c.zoom.pixels);
  EXPECT_EQ(shown.zoomPalette, c.zoomPalette);
  EXPECT_EQ(shown.curtain.pixels, c.curtain.pixels);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(shown.quarters[k].pixels, c.quarters[k].pixels) << k;
  EXPECT_EQ(shown.reveal.pixels, c.reveal.pixels);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(shown.splitPalette[i], i < 128 ? c.quarterPalette[i] : c.revealPalette[i]) << i;
  }
  for (int i = 0; i < builder::kGlyphCount; ++i) {
    EXPECT_EQ(shown.font[i].width, c.font[i].width) << i;
    EXPECT_EQ(shown.font[i].bitmap.height, c.font[i].bitmap.height) << i;
    for (int y = 0; y < c.font[i].bitmap.height; ++y) {
      for (int x = 0; x < c.font[i].bitmap.width; ++x) {
        ASSERT_EQ(shown.font[i].bitmap.at(x, y), c.font[i].bitmap.at(x, y)) << i;
      }
    }
  }
  EXPECT_EQ(shown.topBand.pixels, c.topBand.pixels);
  EXPECT_EQ(shown.bottomBand.pixels, c.bottomBand.pixels);
  EXPECT_EQ(shown.mainPalette, c.mainPalette);  // entry 20 stored halved, shown doubled
  EXPECT_EQ(shown.endPicture.pixels, c.endPicture.pixels);
  EXPECT_EQ(shown.endPalette, c.endPalette);
}

TEST(Builder, ShorterZoomLengthMovesThePalette) {
  Content c = SmallContent();
  c.zoomLength = 34200;
  const builder::BuildResult built = builder::BuildDataFile(c);
  ASSERT_EQ(built.error, "");
  EXPECT_EQ(built.bytes[273285] | built.bytes[273286] << 8, 34200);
  EXPECT_EQ(builder::ReadShownContent(built.bytes).zoomPalette, c.zoomPalette);
}

struct Refusal {
  const char* what;
  std::function<void(Content&)> breakIt;
  const char* message;
};

void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.what;
}

class Refuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refuses, NamingBlockLimitAndValue) {
  Content c = SmallContent();
  GetParam().breakIt(c);
  const builder::BuildResult built = builder::BuildDataFile(c);
  EXPECT_TRUE(built.bytes.empty());
  EXPECT_NE(built.error.find(GetParam().message), std::string::npos) << built.error;
}

const Refusal kRefusals[] = {
    {"module over its room", [](Content& c) { c.module.resize(182785); },
     "module: 182785 bytes, more than the 182784 bytes"},
    {"module not an S3M", [](Content& c) { c.module[0x2C] = 'X'; }, "module: not an S3M"},
    {"module sample past its end", [](Content& c) { c.module.resize(c.module.size() - 1); },
     "past its"},
    {"reveal over budget by one", [](Content& c) { c.reveal = Picture(53, 193, 200); },
     "reveal picture: 53 x 193 = 10229 pixels, over its budget of 10176"},
    {"reveal too wide for its place", [](Content& c) { c.reveal = Picture(301, 10, 200); },
     "reveal picture: 301 x 10 drawn at column 20"},
    {"zoom width 512", [](Content& c) { c.zoom = Picture(512, 10, 1); },
     "zoom picture: width 512, must be below 512"},
    {"zoom over budget", [](Content& c) { c.zoom = Picture(244, 138, 1); },
     "zoom picture: 244 x 138 = 33672 pixels, over its budget of 33592"},
    {"zoom length over", [](Content& c) { c.zoomLength = 34365; },
     "zoom picture: length S = 34365, over 34364"},
    {"zoom length too short for the picture", [](Content& c) { c.zoomLength = 30000; },
     "zoom picture: 242 x 138 = 33396 pixels, over its budget of 29228"},
    {"zoom too wide in its last frame", [](Content& c) { c.zoom = Picture(240, 100, 1); },
     "zoom picture: its last frame is 326 pixels wide from column -3"},
    {"zoom without rows", [](Content& c) { c.zoom = Picture(100, 0); }, "has no pixels"},
    {"curtain over budget", [](Content& c) { c.curtain = Picture(320, 35, 1); },
     "curtain picture: 320 x 35 = 11200 pixels, over its budget of 10881"},
    {"quarter of another size", [](Content& c) { c.quarters[2] = Picture(100, 100, 1); },
     "quarter picture 3: 100 x 100, must be 160 x 100"},
    {"quarter colour of the reveal picture", [](Content& c) { c.quarters[1].at(3, 4) = 128; },
     "quarter picture 2: pixel (3,4) has colour 128, outside its entries 1-127"},
    {"reveal colour of the quarters", [](Content& c) { c.reveal.at(5, 6) = 127; },
     "reveal picture: pixel (5,6) has colour 127, outside its entries 128-255"},
    {"font glyph with a plane count of 0",
     [](Content& c) { c.font[73].bitmap = Picture(3, 12, 0); },
     "font: glyph 105 ('i') is 3 columns wide: plane 3 gets a count of 0"},
    {"font records past the bytes read",
     [](Content& c) {
       for (builder::Glyph& g : c.font) g.bitmap = Picture(8, 20, 0);
     },
     "font: the 91 glyph records take 15288 bytes, more than the 14372 read"},
    {"font colour outside the letters' ramp", [](Content& c) { c.font[33].bitmap.at(1, 1) = 151; },
     "font: glyph 65 ('A'): pixel (1,1) has colour 151, outside its entries 152-155"},
    {"font too wide for a 35-character line", [](Content& c) { c.font[55].width = 9; },
     "font: the widest glyph advances 9 pixels; 35 of them with their gaps take 350 columns"},
    {"font glyph taller than the line pitch",
     [](Content& c) { c.font[40].bitmap = Picture(4, 23, 0); }, "has 23 rows; 1 to 22"},
    {"zoom palette component", [](Content& c) { c.zoomPalette[5].g = 64; },
     "zoom picture palette: entry 5 has g = 64, above 63"},
    {"quarter palette component", [](Content& c) { c.quarterPalette[127].r = 70; },
     "quarter pictures palette: entry 127 has r = 70, above 63"},
    {"reveal palette component", [](Content& c) { c.revealPalette[255].b = 255; },
     "reveal picture palette: entry 255 has b = 255, above 63"},
    {"end palette component", [](Content& c) { c.endPalette[0].r = 64; },
     "end picture palette: entry 0 has r = 64, above 63"},
    {"band palette component", [](Content& c) { c.mainPalette[100].r = 64; },
     "bands palette: entry 100 has r = 64, above 63"},
    {"band colour that doubling cannot show",
     [](Content& c) {
       c.mainPalette[30] = {21, 0, 0};
     },
     "bands: main palette entry 30 is (21,0,0), but entries 0-74 are doubled"},
    {"band colour that a ramp overwrites",
     [](Content& c) {
       c.mainPalette[153] = {1, 2, 3};
     },
     "bands: main palette entry 153 is (1,2,3), but the main scene's ramps make it (36,32,40)"},
    {"top band that does not compress", [](Content& c) { c.topBand = Noise(200); },
     "does not fit before its palette: 10020 bytes at most in a block of 10917"},
    {"bottom band that does not compress", [](Content& c) { c.bottomBand = Noise(200); },
     "bottom band: PCX run data of"},
    {"end picture that does not compress", [](Content& c) { c.endPicture = Noise(400); },
     "end picture: PCX run data of"},
    {"band of another width", [](Content& c) { c.topBand = Picture(319, 200); },
     "top band: a PCX picture must be 320 pixels wide, not 319"},
};

INSTANTIATE_TEST_SUITE_P(Builder, Refuses, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(Builder, RevealAtItsBudgetIsAcceptedWhereItStaysOnScreen) {
  Content c = SmallContent();
  c.reveal = Picture(96, 106, 200);
  EXPECT_EQ(builder::BuildDataFile(c).error,
            "reveal picture: 96 x 106 drawn at column 20, "
            "row 301 passes column 320 or row 400");
  c.reveal = Picture(159, 64, 200);
  EXPECT_EQ(builder::BuildDataFile(c).error, "");
}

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
  EXPECT_EQ(builder::DecodePcx(pcx.bytes, 3, &back, &runBytes).pixels, p.pixels);
  EXPECT_EQ(runBytes, runs.size());
  EXPECT_EQ(back, palette);
}

TEST(Font, RecordPutsColumnsIntoTheirPlanes) {
  builder::Glyph g;
  g.width = 5;
  g.bitmap = Picture(5, 2, 0);
  for (int x = 0; x < 5; ++x) g.bitmap.at(x, 1) = uint8_t(152 + x % 4);
  g.bitmap.at(4, 0) = 155;
  EXPECT_EQ(builder::GlyphRecord(g),
            (std::vector<uint8_t>{5, 0, 2, 0, 2, 1, 1, 1,  // width, height, counts
                                  0, 155, 152, 152,        // plane 0: columns 0 and 4
                                  0, 153,                  // plane 1
                                  0, 154,                  // plane 2
                                  0, 155}));               // plane 3
}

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

}  // namespace

// The text writer's timing and layout: the start delay, typing, hold, key skip, slide and loop,
// line placement, and what the first frames draw on the emulated VGA.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "scene_support.h"
#include "scenes/font.h"
#include "scenes/main_scene.h"
#include "scenes/writer.h"
#include "scenes/writer_text.h"
#include "video/vga_regs.h"

namespace {

using scene_test::NonZero;
using testing_support::TestMachine;

// Every letter w pixels wide and without pixels: the writer's timing with nothing to draw.
void WidthsOnly(uint16_t w) {
  for (GlyphEntry& g : GlyphTable) g = {hw::FarPtr(), w};
}

struct Page {
  uint16_t start;
  uint16_t bytes;  // before its 255
};

std::vector<Page> Pages() {
  std::vector<Page> pages;
  uint16_t start = 0;
  for (uint16_t i = 0; WriterText[i] != 254; ++i) {
    if (WriterText[i] == 255) {
      pages.push_back({start, uint16_t(i - start)});
      start = uint16_t(i + 1);
    }
  }
  return pages;
}

TEST(LineStartX, CentresTheLineCountingAPixelAfterEveryLetter) {
  WidthsOnly(0);
  GlyphTable['A' - 32].width = 8;
  GlyphTable['B' - 32].width = 5;
  GlyphTable[' ' - 32].width = 4;
  const struct {
    std::vector<uint8_t> line;
    int x;
  } cases[] = {
      {{0}, 160},                    // an empty line
      {{'A', 0}, 156},               // 9 pixels
      {{'A', 'B', 0}, 153},          // 9 + 6
      {{'A', ' ', 'B', 255}, 150},   // 9 + 5 + 6, ended by the page's end
      {{'B', 'B', 254}, 154},        // ended by the text's end
      {{'A', 0, 'A', 'A', 0}, 156},  // only up to the line's end
  };
  for (const auto& c : cases) EXPECT_EQ(LineStartX(c.line.data()), c.x);
}

// No key: a page of N bytes is typed in N frames, held 400, slid 83, and the next page's first
// frame follows; after the last page one empty frame, then the first page again.
TEST(WriterFrame, RunsThePagesAndLoops) {
  WidthsOnly(6);
  const auto pages = Pages();
  ASSERT_EQ(pages.size(), 18u);
  std::vector<int> firstFrames, emptyFrames;
  int frame = 0;
  uint32_t expectedEnd = 768 + 1 + 1;
  for (const Page& p : pages) expectedEnd += p.bytes + 483;
  while (frame < int(expectedEnd) + 5) {
    ++frame;
    const bool delayed = Writer.WriterDelay != 0;
    const bool first = !delayed && Writer.TypedCount == 1;
    const bool atEnd = WriterText[Writer.PageStart] == 254;
    WriterFrame();
    if (first && atEnd) {
      emptyFrames.push_back(frame);
    } else if (first) {
      firstFrames.push_back(frame);
    }
  }
  std::vector<int> expectedFirst;
  int f = 769;
  for (const Page& p : pages) {
    expectedFirst.push_back(f);
    f += p.bytes + 483;
  }
  const int empty = f;
  expectedFirst.push_back(empty + 1);
  EXPECT_EQ(firstFrames, expectedFirst);
  EXPECT_EQ(emptyFrames, std::vector<int>{empty});
  EXPECT_EQ(Writer.PageStart, 0);
}

struct KeyCase {
  const char* name;
  int keyAt;      // frame of the page (1 = its first) before which the key is down; 0: none
  int nextFirst;  // the next page's first frame, counted from the page's first, minus N
};

void PrintTo(const KeyCase& k, std::ostream* os) {
  *os << k.name;
}

class WriterKeyTest : public testing::TestWithParam<KeyCase> {};

// A key skips what is left of the hold; it does not hurry the typing.
TEST_P(WriterKeyTest, SkipsTheHold) {
  const KeyCase& k = GetParam();
  WidthsOnly(6);
  Writer.WriterDelay = 0;
  const Page page = Pages()[0];
  int frame = 0;
  while (Writer.PageStart == page.start) {
    ++frame;
    if (frame == k.keyAt + page.bytes || (k.keyAt < 0 && frame == -k.keyAt))
      MainScene.NextPageRequest = 1;
    const uint16_t typed = Writer.TypedCount;
    WriterFrame();
    if (frame <= page.bytes) {
      ASSERT_EQ(Writer.TypedCount, typed + 1) << "frame " << frame;
    }
  }
  EXPECT_EQ(frame + 1, page.bytes + k.nextFirst);
  EXPECT_EQ(MainScene.NextPageRequest, 0);
  EXPECT_EQ(Writer.PageTop, 100);
  EXPECT_EQ(Writer.HoldCount, 400);
  EXPECT_EQ(Writer.TypedCount, 1);
}

// keyAt > 0 counts hold frames (1 = the frame that first reaches the page's end); keyAt < 0 is
// a typing frame.
INSTANTIATE_TEST_SUITE_P(Cases, WriterKeyTest,
                         testing::Values(KeyCase{"None", 100000, 484},
                                         KeyCase{"WhileTyping", -10, 85},
                                         KeyCase{"FirstHoldFrame", 1, 85},
                                         KeyCase{"FiftiethHoldFrame", 50, 134},
                                         KeyCase{"LastHoldFrame", 400, 484}),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer with the synthetic font from program start, drawing into page 0; each frame that
// is looked at is drawn on a cleared page.
std::map<int, scene_test::PixelCensus> DrawFrames(const std::set<int>& frames) {
  const auto dir =
      scene_test::WriteDataFile(scene_test::FontBlock(scene_test::SyntheticFontRecords()));
  TestMachine tm(scene_test::InDirectory(dir));
  std::map<int, scene_test::PixelCensus> drawn;
  scene_test::RunPlanar(tm, [&] {
    scene_test::StartLikeTheProgram();
    LoadFont();
    for (int frame = 1; frame <= *frames.rbegin(); ++frame) {
      if (frames.count(frame) != 0) {
        vga::SetMapMask(0x0F);
        hw::Fill32(PageBase(kPage0), 0, 8192);
      }
      WriterFrame();
      if (frames.count(frame) != 0) drawn[frame] = NonZero(tm, kPage0);
    }
  });
  return drawn;
}

// The first page begins with its separator: 34 dashes 7 wide, so the line starts at
// 160 - 34 * 8 / 2 = 24; the first frame shows one dash (6 opaque columns, 16 rows) at row 100.
TEST(WriterDrawing, StartsWithTheFirstByteAtRow100AfterTheDelay) {
  auto drawn = DrawFrames({768, 769});
  EXPECT_EQ(drawn[768].count, 0);
  EXPECT_EQ(drawn[769].count, 6 * 16);
  EXPECT_EQ(drawn[769].bounds.left, 24);
  EXPECT_EQ(drawn[769].bounds.right, 29);
  EXPECT_EQ(drawn[769].bounds.top, 100);
  EXPECT_EQ(drawn[769].bounds.bottom, 115);
}

// The first page has 9 lines: typed out, its last line's top is at 100 + 8 x 22 = 276. It is
// held at row 100, then drawn where each frame starts: 103, 106, ... 343 shows only the two
// rows of its first line above row 345, 349 nothing.
TEST(WriterDrawing, TypesHoldsAndSlidesThePage) {
  const int typed = 768 + Pages()[0].bytes;
  const int lastHold = typed + 400;
  auto drawn = DrawFrames({typed, lastHold, lastHold + 1, lastHold + 81, lastHold + 83});
  EXPECT_EQ(drawn[typed].bounds.top, 100);
  EXPECT_EQ(drawn[typed].bounds.bottom, 276 + 15);
  EXPECT_EQ(drawn[lastHold].bounds.top, 100);
  EXPECT_EQ(drawn[lastHold].count, drawn[typed].count);
  EXPECT_EQ(drawn[lastHold + 1].bounds.top, 103);
  EXPECT_EQ(drawn[lastHold + 81].bounds.top, 343);
  EXPECT_EQ(drawn[lastHold + 81].bounds.bottom, 344);
  EXPECT_EQ(drawn[lastHold + 83].count, 0);
}

}  // namespace

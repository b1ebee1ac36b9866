// The polygon filler on the emulated VGA: spans, clipping and plane selection.
#include <gtest/gtest.h>

#include "scene_support.h"
#include "scenes/polygon_filler.h"
#include "video/vga_regs.h"

namespace {

using scene_test::NonZero;
using scene_test::Pixel;
using testing_support::TestMachine;

constexpr uint8_t kColour = 5;

// The rows painted in column x of page 0, as a first..last run (empty: -1, -1); fails when the
// column is not one run.
std::pair<int, int> ColumnRun(TestMachine& tm, int x) {
  int first = -1, last = -1;
  for (int y = 0; y < 400; ++y) {
    if (Pixel(tm, kPage0, x, y) != kColour) continue;
    if (first < 0) first = y;
    EXPECT_TRUE(last < 0 || last == y - 1) << "column " << x << " has a gap at row " << y;
    last = y;
  }
  return {first, last};
}

struct ColumnSpan {
  int x, first, last;
};

struct TriangleCase {
  const char* name;
  ScreenPoint a, b, c;
  int pixels;
  std::vector<ColumnSpan> runs;  // columns checked exactly
};

void PrintTo(const TriangleCase& t, std::ostream* os) {
  *os << t.name;
}

class FillTriangleTest : public testing::TestWithParam<TriangleCase> {};

TEST_P(FillTriangleTest, PaintsTheExpectedSpans) {
  const TriangleCase& t = GetParam();
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] { FillTriangle(t.a, t.b, t.c, kColour); });
  EXPECT_EQ(NonZero(tm, kPage0).count, t.pixels);
  for (const ColumnSpan& r : t.runs) {
    EXPECT_EQ(ColumnRun(tm, r.x), std::make_pair(r.first, r.last)) << "column " << r.x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillTriangleTest,
    testing::Values(
        TriangleCase{"RightAngle",
                     {10, 100},
                     {20, 100},
                     {10, 110},
                     66,
                     {{10, 100, 110}, {15, 100, 105}, {20, 100, 100}, {9, -1, -1}, {21, -1, -1}}},
        // The same triangle in the other two cyclic orders and mirrored: the relabelling finds
        // the leftmost point.
        TriangleCase{"RightAngleTurned",
                     {10, 110},
                     {10, 100},
                     {20, 100},
                     66,
                     {{10, 100, 110}, {15, 100, 105}, {20, 100, 100}}},
        TriangleCase{"RightAngleMirrored",
                     {20, 100},
                     {10, 110},
                     {10, 100},
                     66,
                     {{10, 100, 110}, {15, 100, 105}, {20, 100, 100}}},
        TriangleCase{
            "VerticalEdgeAC", {5, 200}, {6, 250}, {5, 220}, 22, {{5, 200, 220}, {6, 250, 250}}},
        TriangleCase{"AllInOneColumn", {7, 100}, {7, 150}, {7, 120}, 0, {}},
        TriangleCase{"OneColumnAfterLeftCut", {-10, 100}, {0, 120}, {-5, 140}, 0, {}},
        TriangleCase{"OneColumnAfterRightCut", {319, 100}, {330, 120}, {325, 90}, 0, {}},
        TriangleCase{"LeftOfScreen", {-50, 100}, {-20, 100}, {-50, 130}, 0, {}},
        TriangleCase{"RightOfScreen", {320, 100}, {400, 100}, {320, 130}, 0, {}},
        TriangleCase{"AboveRow50", {10, 10}, {40, 20}, {10, 40}, 0, {}},
        TriangleCase{"BelowRow349", {10, 360}, {40, 370}, {10, 390}, 0, {}},
        // Rows 30 to 70 down the left edge: cut at row 50, columns 21 to 30 lie wholly above.
        TriangleCase{"CrossesRow50",
                     {10, 30},
                     {30, 30},
                     {10, 70},
                     121,
                     {{10, 50, 70}, {20, 50, 50}, {21, -1, -1}}},
        // Rows 330 down to 370: cut below row 349, so column 20 (row 350 on) stays empty.
        TriangleCase{"CrossesRow349",
                     {10, 370},
                     {30, 370},
                     {10, 330},
                     110,
                     {{10, 330, 349}, {19, 348, 349}, {20, -1, -1}}},
        // Cut at the left border: the walk starts at column 0 advanced by ten steps.
        TriangleCase{"CutAtLeftBorder",
                     {-10, 100},
                     {10, 100},
                     {-10, 120},
                     66,
                     {{0, 100, 110}, {10, 100, 100}}},
        // Cut at the right border: the edge runs on into entry 320, column 319 is the last.
        TriangleCase{"CutAtRightBorder",
                     {310, 100},
                     {330, 100},
                     {310, 120},
                     165,
                     {{310, 100, 120}, {319, 100, 111}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuadCase {
  const char* name;
  ScreenPoint p0, p1, p2, p3;
  int pixels;
  scene_test::Box bounds;
};

void PrintTo(const QuadCase& q, std::ostream* os) {
  *os << q.name;
}

class FillQuadTest : public testing::TestWithParam<QuadCase> {};

TEST_P(FillQuadTest, FillsTheFaceAndNothingElse) {
  const QuadCase& q = GetParam();
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] { FillQuad(q.p0, q.p1, q.p2, q.p3, kColour); });
  const auto painted = NonZero(tm, kPage0);
  EXPECT_EQ(painted.count, q.pixels);
  EXPECT_EQ(painted.bounds.left, q.bounds.left);
  EXPECT_EQ(painted.bounds.top, q.bounds.top);
  EXPECT_EQ(painted.bounds.right, q.bounds.right);
  EXPECT_EQ(painted.bounds.bottom, q.bounds.bottom);
  EXPECT_EQ(scene_test::Census(tm, kPage0, [](uint8_t v) { return v == kColour; }).count, q.pixels);
  // The other page is untouched.
  EXPECT_EQ(NonZero(tm, kPage1).count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillQuadTest,
    testing::Values(
        QuadCase{"Square", {10, 100}, {20, 110}, {20, 100}, {10, 110}, 121, {10, 100, 20, 110}},
        QuadCase{"LargerThanTheScreen",
                 {-30, 40},
                 {400, 380},
                 {400, 40},
                 {-30, 380},
                 96000,
                 {0, 50, 319, 349}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillQuad, DrawsIntoTheDrawPage) {
  TestMachine tm;
  scene_test::RunPlanar(tm, [] {
    Video.DrawPage = kPage1;
    FillQuad({10, 100}, {20, 110}, {20, 100}, {10, 110}, kColour);
  });
  EXPECT_EQ(NonZero(tm, kPage0).count, 0);
  EXPECT_EQ(NonZero(tm, kPage1).count, 121);
}

// The map mask is written once per plane and triangle, never per column or pixel.
TEST(FillQuad, SelectsEachPlaneOncePerTriangle) {
  TestMachine tm;
  std::vector<uint8_t> masks;
  scene_test::RunPlanar(tm, [&] {
    tm.TapPorts();
    FillQuad({-30, 40}, {400, 380}, {400, 40}, {-30, 380}, kColour);
    for (const auto& a : tm.accesses()) {
      if (a.write && a.wide && a.port == vga::kSequencer && (a.value & 0xFF) == vga::kMapMask)
        masks.push_back(uint8_t(a.value >> 8));
    }
  });
  EXPECT_EQ(masks, (std::vector<uint8_t>{1, 2, 4, 8, 1, 2, 4, 8}));
}

}  // namespace

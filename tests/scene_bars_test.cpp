// The 3D bars: angle tables, rotation, depth sort, culling and the frame's levels, drawn on the
// emulated VGA.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "scene_support.h"
#include "scenes/angle_tables.h"
#include "scenes/bars.h"
#include "sound/shared_state.h"
#include "video/vga_regs.h"

namespace {

using scene_test::NonZero;
using testing_support::TestMachine;

void SetLevels(int32_t level) {
  for (int b = 0; b < 8; ++b) BarLevels[b] = level;
}

void ClearPage0() {
  vga::SetMapMask(0x0F);
  hw::Fill32(PageBase(kPage0), 0, 8192);
}

TEST(AngleTables, HoldTheHalfDegreeStepsFromOne) {
  EXPECT_EQ(SineTable[0], 286);
  EXPECT_EQ(SineTable[1], 572);
  EXPECT_EQ(SineTable[2], 858);
  EXPECT_EQ(SineTable[3], 1144);
  EXPECT_EQ(SineTable[179], 32767);
  EXPECT_EQ(SineTable[719], 0);
  EXPECT_EQ(CosineTable[0], 32766);
  EXPECT_EQ(CosineTable[1], 32762);
  EXPECT_EQ(CosineTable[2], 32756);
  EXPECT_EQ(CosineTable[3], 32747);
  EXPECT_EQ(CosineTable[179], 0);
  EXPECT_EQ(CosineTable[719], 32767);
  // The exact halves (sine and cosine of 1/2) go away from zero.
  EXPECT_EQ(SineTable[59], 16384);
  EXPECT_EQ(SineTable[299], 16384);
  EXPECT_EQ(SineTable[419], -16384);
  EXPECT_EQ(SineTable[659], -16384);
  EXPECT_EQ(CosineTable[119], 16384);
  EXPECT_EQ(CosineTable[239], -16384);
}

TEST(AngleTables, AreTheNearestIntegers) {
  const long double pi = 3.141592653589793238462643383279502884L;
  // The exact halves are a rounding error away from 0.5 here; their direction is checked above.
  const long double half = 0.5L + 1e-9L;
  for (int k = 0; k < 720; ++k) {
    const long double angle = (k + 1) * pi / 360;
    EXPECT_LE(std::fabs(SineTable[k] - 32767 * std::sin(angle)), half) << k;
    EXPECT_LE(std::fabs(CosineTable[k] - 32767 * std::cos(angle)), half) << k;
  }
}

TEST(BuildRotation, GivesTheMatrixOfTheAngles) {
  BuildRotation(0, 0, 0);
  EXPECT_EQ(std::vector<int32_t>(RotationMatrix, RotationMatrix + 9),
            (std::vector<int32_t>{32764, 285, 286, -287, 32764, 285, -282, -286, 32764}));
  BuildRotation(0, 179, 0);
  EXPECT_EQ(std::vector<int32_t>(RotationMatrix, RotationMatrix + 9),
            (std::vector<int32_t>{0, 0, 32767, -570, 32762, 0, -32761, -569, 0}));
}

// Equal keys end in the order this quicksort leaves, not in their first order; keys are signed.
TEST(SortFaces, SortsByDescendingSignedKeyInItsOwnOrder) {
  const int16_t keys[] = {5, 3, 5, -3, 7};
  for (uint8_t k = 0; k < 5; ++k) FaceOrder[k] = {keys[k], k};
  SortFaces(0, 4);
  std::vector<int> faces, sorted;
  for (int k = 0; k < 5; ++k) {
    faces.push_back(FaceOrder[k].face);
    sorted.push_back(FaceOrder[k].key);
  }
  EXPECT_EQ(faces, (std::vector<int>{4, 2, 0, 1, 3}));
  EXPECT_EQ(sorted, (std::vector<int>{7, 5, 5, 3, -3}));
}

TEST(SortFaces, LeavesOneEntryAndAnEmptyRangeAlone) {
  FaceOrder[0] = {1, 9};
  FaceOrder[1] = {2, 8};
  SortFaces(1, 1);
  SortFaces(1, 0);
  EXPECT_EQ(FaceOrder[0].face, 9);
  EXPECT_EQ(FaceOrder[1].face, 8);
}

// The faces that DrawFace fills after a frame of the bars, tried one by one on a clear page.
std::set<int> DrawnFaces(TestMachine& tm) {
  std::set<int> drawn;
  for (int f = 0; f < 48; ++f) {
    ClearPage0();
    DrawFace(uint8_t(f));
    if (NonZero(tm, kPage0).count > 0) drawn.insert(f);
  }
  return drawn;
}

TEST(BarsFrame, AtAngleZeroWithLevels20) {
  TestMachine tm;
  std::set<int> drawn;
  std::set<uint8_t> colours;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    SetLevels(20);
    BarsFrame(0, 0);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 320; ++x) colours.insert(scene_test::Pixel(tm, kPage0, x, y));
    drawn = DrawnFaces(tm);
  });
  EXPECT_EQ(CameraVertices[0].x, -2370852);
  EXPECT_EQ(CameraVertices[0].y, 2064620);
  EXPECT_EQ(CameraVertices[0].z, 9744104);
  EXPECT_EQ(CameraVertices[7].x, -1365736);
  EXPECT_EQ(CameraVertices[7].y, 773478);
  EXPECT_EQ(CameraVertices[7].z, 8496252);

  // The eight tops, the eight z_min sides, x_max of boxes 0 and 4, x_min of boxes 2, 3, 6, 7.
  std::set<int> expected = {3, 27, 12, 18, 36, 42};
  for (int b = 0; b < 8; ++b) {
    expected.insert(6 * b + 4);
    expected.insert(6 * b + 2);
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(colours, (std::set<uint8_t>{0, 1, 3, 4, 5}));
  for (int b = 0; b < 8; ++b) EXPECT_EQ(BarLevels[b], 19);
}

// Drawn farthest first: every entry's key is at least the next one's.
TEST(BarsFrame, LeavesTheFacesFarthestFirst) {
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    SetLevels(40);
    BarsFrame(100, 0);
  });
  std::set<int> faces;
  for (int k = 0; k < 48; ++k) {
    faces.insert(FaceOrder[k].face);
    if (k > 0) {
      EXPECT_GE(FaceOrder[k - 1].key, FaceOrder[k].key) << k;
    }
  }
  EXPECT_EQ(faces.size(), 48u);
}

TEST(BarsFrame, AFlatBoxShowsOnlyItsTop) {
  TestMachine tm;
  std::set<int> drawn;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    SetLevels(20);
    BarLevels[5] = 0;
    BarsFrame(0, 0);
    drawn = DrawnFaces(tm);
  });
  for (int f = 30; f < 36; ++f) EXPECT_EQ(drawn.count(f), f == 34 ? 1u : 0u) << "face " << f;
  EXPECT_EQ(BarLevels[5], 0);
}

struct SinkCase {
  int32_t start;
  int frames;
  int32_t level;    // after the frames
  int32_t drawnAt;  // the height of the last frame's tops
};

void PrintTo(const SinkCase& s, std::ostream* os) {
  *os << "level " << s.start << ", " << s.frames << " frames";
}

class LevelSinkTest : public testing::TestWithParam<SinkCase> {};

TEST_P(LevelSinkTest, SinksByOneAFrameAfterDrawing) {
  const SinkCase& s = GetParam();
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    SetLevels(s.start);
    for (int i = 0; i < s.frames; ++i) BarsFrame(0, 0);
  });
  for (int b = 0; b < 8; ++b) {
    EXPECT_EQ(BarLevels[b], s.level);
    for (int v = 4; v < 8; ++v) EXPECT_EQ(BarVertices[8 * b + v].y, -s.drawnAt * 65536);
    for (int v = 0; v < 4; ++v) EXPECT_EQ(BarVertices[8 * b + v].y, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelSinkTest,
                         testing::Values(SinkCase{1, 1, 0, 1}, SinkCase{1, 2, 0, 0},
                                         SinkCase{0, 3, 0, 0}, SinkCase{63, 62, 1, 2},
                                         SinkCase{63, 63, 0, 1}, SinkCase{63, 64, 0, 0}));

// Full levels at every angle of the turn stay inside the documented part of the window.
TEST(BarsFrame, FullBarsStayWithinTheirBoundsAtEveryAngle) {
  TestMachine tm;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    for (uint16_t angle = 0; angle < 720; ++angle) {
      SetLevels(63);
      BarsFrame(angle, 0);
    }
  });
  const auto painted = NonZero(tm, kPage0);
  EXPECT_GE(painted.bounds.left, 72);
  EXPECT_LE(painted.bounds.right, 250);
  EXPECT_GE(painted.bounds.top, 108);
  EXPECT_LE(painted.bounds.bottom, 295);
}

TEST(BarsFrame, SlidesInFromTheLeftClipped) {
  TestMachine tm;
  scene_test::PixelCensus atStart, halfway;
  scene_test::RunPlanar(tm, [&] {
    ResetFaceOrder();
    SetLevels(63);
    BarsFrame(0, -192 * 65536);
    atStart = NonZero(tm, kPage0);
    SetLevels(63);
    BarsFrame(0, -120 * 65536);
    halfway = NonZero(tm, kPage0);
  });
  EXPECT_EQ(atStart.count, 0);
  EXPECT_GT(halfway.count, 0);
  EXPECT_EQ(halfway.bounds.left, 0);
}

}  // namespace

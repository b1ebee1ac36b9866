// The starfield: its random sequence from seed 0, the flight outwards, rebirth and brightening.
#include <gtest/gtest.h>

#include "scene_support.h"
#include "scenes/starfield.h"

namespace {

using testing_support::TestMachine;

int Column(const Star& s) {
  return int16_t(s.x >> 16);
}
int Row(const Star& s) {
  return int16_t(s.y >> 16);
}

TEST(StarRandom, FollowsTheSequenceFromSeedZero) {
  std::vector<uint16_t> highs;
  for (int i = 0; i < 7; ++i) {
    StarRandom(0);
    highs.push_back(RandomSeed.high);
  }
  EXPECT_EQ(highs, (std::vector<uint16_t>{0, 18472, 47609, 12427, 21254, 287, 31196}));
}

TEST(StarRandom, ReturnsTheHighHalfModuloTheRange) {
  EXPECT_EQ(StarRandom(7), 0);       // high half 0
  EXPECT_EQ(StarRandom(0), 0);       // 18472, but range 0 gives 0
  EXPECT_EQ(StarRandom(1000), 609);  // 47609
  EXPECT_EQ(StarRandom(65535), 12427);
}

TEST(StarRandom, RepeatsWithAPeriodOf65536FromTheSeventhStep) {
  for (int i = 0; i < 7; ++i) StarRandom(0);
  const StarSeed start = RandomSeed;
  for (int i = 0; i < 65536; ++i) {
    StarRandom(0);
    if (i < 65535) {
      ASSERT_FALSE(RandomSeed.low == start.low && RandomSeed.high == start.high) << i;
    }
  }
  EXPECT_EQ(RandomSeed.low, start.low);
  EXPECT_EQ(RandomSeed.high, start.high);
}

TEST(InitStars, PlacesTheStarsOfSeedZero) {
  InitStars();
  const struct { int column, row, speed; } expected[] = {{0, 257, 9}, {305, 139, 7}, {253, 273, 4}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Column(Stars[i]), expected[i].column) << i;
    EXPECT_EQ(Row(Stars[i]), expected[i].row) << i;
    EXPECT_EQ(Stars[i].speed, expected[i].speed) << i;
  }
  for (const Star& s : Stars) {
    EXPECT_GE(Column(s), 0);
    EXPECT_LE(Column(s), 318);
    EXPECT_GE(Row(s), 55);
    EXPECT_LE(Row(s), 344);
    EXPECT_LT(s.speed, 40);
    EXPECT_EQ(s.colour, 224);
    EXPECT_EQ(s.timer, 2);
    EXPECT_EQ(s.x & 0xFFFF, 0);
    EXPECT_EQ(s.y & 0xFFFF, 0);
  }
}

// Star 0 stands in column 0: its first step takes it to column -2 (65,534 unsigned), and it is
// born again in that frame with the next three random values, keeping its fractions.
TEST(MoveStars, RebornAStarThatLeavesToTheLeft) {
  InitStars();
  const StarSeed seed = RandomSeed;
  const uint16_t column = StarRandom(319), row = StarRandom(290), speed = StarRandom(40);
  RandomSeed = seed;
  MoveStars();
  EXPECT_EQ(Column(Stars[0]), column);
  EXPECT_EQ(Row(Stars[0]), row + 55);
  EXPECT_EQ(Stars[0].speed, speed);
  EXPECT_EQ(Stars[0].x & 0xFFFF, uint32_t(-(160 * 25 * 32)) & 0xFFFF);
  EXPECT_EQ(Stars[0].y & 0xFFFF, 0);
  EXPECT_EQ(Stars[0].colour, 224);
  EXPECT_EQ(Stars[0].timer, 1);
}

// Near the middle stars crawl: from (161, 201) at speed 0 the star leaves through row 345 in
// the 713th step.
TEST(MoveStars, AStarNearTheMiddleLeavesInThe713thStep) {
  Stars[0] = {161 << 16, 201 << 16, 0, 224, 2};
  for (int step = 1; step <= 712; ++step) {
    MoveStars();
    ASSERT_LE(Row(Stars[0]), 344) << step;
    ASSERT_GE(Column(Stars[0]), 161) << step;
  }
  EXPECT_EQ(Stars[0].colour, 255);
  EXPECT_GE(Column(Stars[0]), 161);
  const StarSeed before = RandomSeed;
  MoveStars();
  EXPECT_FALSE(RandomSeed.low == before.low && RandomSeed.high == before.high);
  EXPECT_EQ(Stars[0].colour, 224);  // born again
}

struct AxisCase {
  int column, row;
  bool movesX, movesY;
};

class StarAxisTest : public testing::TestWithParam<AxisCase> {};

TEST_P(StarAxisTest, MovesOnlyAwayFromTheCentreLines) {
  const AxisCase& a = GetParam();
  Stars[0] = {a.column << 16, a.row << 16, 39, 224, 2};
  for (int i = 0; i < 5; ++i) MoveStars();
  EXPECT_EQ(Stars[0].x != (a.column << 16), a.movesX);
  EXPECT_EQ(Stars[0].y != (a.row << 16), a.movesY);
}

INSTANTIATE_TEST_SUITE_P(Cases, StarAxisTest,
                         testing::Values(AxisCase{160, 100, false, true},
                                         AxisCase{60, 200, true, false},
                                         AxisCase{160, 200, false, false},
                                         AxisCase{60, 100, true, true}));

// A new star brightens by one every second frame and reaches 255 after 62 frames; it stays
// there. The star at the centre never moves, so it is never born again.
TEST(MoveStars, BrightensANewStarToItsFullColour) {
  Stars[0] = {160 << 16, 200 << 16, 20, 224, 2};
  std::vector<int> colours;
  for (int frame = 1; frame <= 600; ++frame) {
    MoveStars();
    if (frame == 1 || frame == 2 || frame == 61 || frame == 62 || frame == 600)
      colours.push_back(Stars[0].colour);
  }
  EXPECT_EQ(colours, (std::vector<int>{224, 225, 254, 255, 255}));
  EXPECT_EQ(Column(Stars[0]), 160);
  EXPECT_EQ(Row(Stars[0]), 200);
}

TEST(DrawStars, PlotsEveryStarInItsColour) {
  TestMachine tm;
  scene_test::RunPlanar(tm, [] {
    InitStars();
    Stars[5].colour = 250;
    DrawStars();
  });
  int visible = 0;
  for (const Star& s : Stars) {
    EXPECT_EQ(scene_test::Pixel(tm, kPage0, Column(s), Row(s)), s.colour);
    visible += scene_test::Pixel(tm, kPage0, Column(s), Row(s)) != 0;
  }
  EXPECT_EQ(scene_test::NonZero(tm, kPage0).count, visible);
}

}  // namespace

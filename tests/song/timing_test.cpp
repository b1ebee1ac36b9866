/*
 * Checks which rows song::WalkSong plays and when each starts. The tests build small modules in
 * memory from an order list and a few commands, walk a given number of rows, and compare either
 * start times or the tail of the "order:row" text. The parameterised cases cover the sequence, the
 * plain tests the timing.
 */
#include "tools/song/timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A module of `patterns` empty patterns on one channel, with commands placed by the case.
struct Command {
  int pattern, row;
  char letter;
  uint8_t info;
};

s3m::Module Module(std::vector<uint8_t> orders, int patterns,
                   const std::vector<Command>& commands) {
  s3m::Module m;
  m.channels[0] = 0;
  m.channels[1] = 8;
  m.orders = std::move(orders);
  m.patterns.resize(patterns);
  int channel = 0;
  for (const Command& c : commands) {
    // Commands alternate between channels 0 and 1 in list order, so the loop case has its SB0 on
    // one channel and its SB2 on the other.
    s3m::Cell& cell = m.patterns[c.pattern].at(c.row, channel++ % 2);
    cell.command = s3m::Command(c.letter);
    cell.info = c.info;
  }
  return m;
}

std::string Played(const s3m::Module& m, size_t rows) {
  std::string out;
  for (const song::RowStart& r : song::WalkSong(m, rows))
    out += std::to_string(r.order) + ":" + std::to_string(r.row) + " ";
  return out;
}

TEST(SongTiming, RowsLastSpeedTicksOfTheCardsTimer) {
  const s3m::Module m = Module({0}, 1, {});
  const std::vector<song::RowStart> rows = song::WalkSong(m, 3);
  EXPECT_DOUBLE_EQ(song::TickSeconds(125), 62 * 320e-6);  // timer count 194
  // Row 0 starts at 0, so row 2 starts after twelve ticks of 19.84 ms, at 238.08 ms.
  EXPECT_DOUBLE_EQ(rows[2].seconds, 2 * 6 * 62 * 320e-6);
}

struct Case {
  // Becomes part of the test's name, so it holds no spaces or punctuation.
  const char* what;
  std::vector<uint8_t> orders;
  int patterns;
  std::vector<Command> commands;
  size_t rows;
  std::string expectedTail;  // the last rows played, "order:row " each
};

class SongTimingFollowsTheSequencer : public testing::TestWithParam<Case> {};

TEST_P(SongTimingFollowsTheSequencer, Case) {
  const Case& c = GetParam();
  const std::string played = Played(Module(c.orders, c.patterns, c.commands), c.rows);
  // The walk must give at least as much text as the tail, or the subtraction wraps.
  EXPECT_EQ(played.substr(played.size() - c.expectedTail.size()), c.expectedTail) << played;
}

// The row counts put the tail last: a break on row 10 ends 11 rows, and two more make 13. Its 0x16
// reads as decimal 16. Skipped markers keep their place in the count, so pattern 1 is order 3.
INSTANTIATE_TEST_SUITE_P(
    Edges, SongTimingFollowsTheSequencer,
    testing::Values(
        Case{"WrapsAfterRow63", {0, 1}, 2, {}, 66, "0:63 1:0 1:1 "},
        Case{"BreakGoesToTheNextOrder", {0, 1}, 2, {{0, 10, 'C', 0x16}}, 13, "0:10 1:16 1:17 "},
        Case{"BreakOnRow63SkipsAnOrder", {0, 1, 0}, 2, {{0, 63, 'C', 0x05}}, 65, "0:63 2:5 "},
        Case{"JumpBackIntoTheLoop", {0, 1, 0}, 2, {{0, 20, 'B', 1}}, 23, "0:20 1:0 1:1 "},
        Case{"LoopPlaysRowsThreeTimes",
             {0},
             1,
             {{0, 8, 'S', 0xB0}, {0, 15, 'S', 0xB2}},
             8 + 8 * 3 + 2,
             "0:14 0:15 0:16 0:17 "},
        Case{"MarkersAreSkipped", {254, 0, 255, 1}, 2, {}, 66, "1:63 3:0 3:1 "}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.what; });

TEST(SongTiming, PatternDelayHoldsTheRowOneMoreThanItsDigit) {
  // SE2 at speed 6: the row lasts (2 + 2) x 6 = 24 ticks on our player.
  const s3m::Module m = Module({0}, 1, {{0, 1, 'S', 0xE2}});
  const std::vector<song::RowStart> rows = song::WalkSong(m, 3);
  EXPECT_DOUBLE_EQ(rows[2].seconds - rows[1].seconds, 24 * song::TickSeconds(125));
}

}  // namespace

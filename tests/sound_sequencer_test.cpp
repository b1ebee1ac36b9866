// The row sequencer: which row of which pattern each row start plays, with the requests that the
// previous row left pending. Every row of the test song names itself: channel 0's volume byte is
// the row number and channel 1's the pattern number + 1.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "sound/channel.h"
#include "sound/gus_reset.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::PrepareSound;
using testing_support::S3mEntry;
using testing_support::S3mModule;
using testing_support::S3mPattern;
using testing_support::SoundMachine;

std::vector<uint8_t> SelfNamingSong(std::vector<uint8_t> orders, int patterns = 4) {
  S3mModule module;
  module.Channels(2);
  module.initialSpeed = 6;
  module.orders = std::move(orders);
  module.patterns.clear();
  for (int p = 0; p < patterns; ++p) {
    S3mPattern pattern;
    for (uint8_t row = 0; row < 64; ++row) {
      pattern.entries.push_back({.row = row, .channel = 0, .volume = row});
      pattern.entries.push_back({.row = row, .channel = 1, .volume = uint8_t(p + 1)});
    }
    module.patterns.push_back(pattern);
  }
  return module.Build();
}

struct Played {
  uint16_t order;
  int row;
  int pattern;
  bool operator==(const Played&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Played& p) {
  return out << "{order " << p.order << ", row " << p.row << ", pattern " << p.pattern << "}";
}

// A row start as the player tick makes it.
Played StepRow() {
  Sequencer.PatternDelaySet = 0;
  RowStep();
  SongPosition.row = uint16_t(SongPosition.row + 1);
  return {SongPosition.order, Channels[0].volume, Channels[1].volume - 1};
}

// Plays rows; before each row start after the row that played (order, row), runs the requests
// that the effect commands of that row would leave.
using Requests = std::map<std::pair<int, int>, std::function<void()>>;

std::vector<Played> PlayRows(std::vector<uint8_t> orders, int count, const Requests& requests = {},
                             int patterns = 4) {
  SoundMachine pc(SelfNamingSong(std::move(orders), patterns));
  std::vector<Played> played;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    Sequencer.InitialSpeed = Speed;
    for (int i = 0; i < count; ++i) {
      played.push_back(StepRow());
      const auto it = requests.find({played.back().order, played.back().row});
      if (it != requests.end()) it->second();
    }
  });
  return played;
}

std::vector<Played> Rows(uint16_t order, int pattern, int first, int last) {
  std::vector<Played> rows;
  for (int r = first; r <= last; ++r) rows.push_back({order, r, pattern});
  return rows;
}

std::vector<Played> Join(std::initializer_list<std::vector<Played>> parts) {
  std::vector<Played> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

void Break(uint16_t row) {
  Sequencer.BreakPending = 1;
  Sequencer.BreakRow = row;
}

void Jump(uint16_t order) {
  Sequencer.JumpPending = 1;
  Sequencer.JumpOrder = order;
}

// What SB0 and SBy leave for the sequencer.
void LoopStart() {
  Sequencer.LoopStartRow = SongPosition.row - 1;
}
void LoopEnd(uint8_t y) {
  if (Sequencer.LoopActive == 0) {
    Sequencer.LoopActive = 1;
    Sequencer.LoopCount = uint8_t(y + 1);
  }
  Sequencer.LoopPending = 1;
}

TEST(RowSequencer, FirstRowIsRowZeroOfTheFirstPattern) {
  SoundMachine pc(SelfNamingSong({254, 255, 2, 0}));
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    Sequencer.InitialSpeed = 6;
    Speed = 2;
    EXPECT_EQ(StepRow(), (Played{2, 0, 2}));
    EXPECT_EQ(SongPosition.row, 1);
    EXPECT_EQ(Speed, 6);  // every marker passed resets it
    EXPECT_EQ(Sequencer.TickCounter, 6);
  });
}

TEST(RowSequencer, PatternsFollowTheOrderListAndWrap) {
  EXPECT_EQ(PlayRows({1, 3}, 130), Join({Rows(0, 1, 0, 63), Rows(1, 3, 0, 63), Rows(0, 1, 0, 1)}));
}

// Each case runs as a test of its own: the player's state starts fresh in every test.
struct RequestCase {
  const char* name;
  std::vector<uint8_t> orders;
  Requests requests;
  std::vector<Played> expected;
};

class RowSequencerRequests : public testing::TestWithParam<RequestCase> {};

TEST_P(RowSequencerRequests, PlayTheRowsThatFollow) {
  const RequestCase& c = GetParam();
  EXPECT_EQ(PlayRows(c.orders, int(c.expected.size()), c.requests), c.expected);
}

const std::vector<Played> kRows0To20 = Rows(0, 0, 0, 20);

INSTANTIATE_TEST_SUITE_P(
    RowSequencer, RowSequencerRequests,
    testing::Values(
        RequestCase{"BreakTo16OnRow10",
                    {0, 1},
                    {{{0, 10}, [] { Break(16); }}},
                    Join({Rows(0, 0, 0, 10), Rows(1, 1, 16, 20)})},
        RequestCase{"BreakInTheLastOrder",
                    {0, 1},
                    {{{1, 10}, [] { Break(16); }}},
                    Join({Rows(0, 0, 0, 63), Rows(1, 1, 0, 10), Rows(0, 0, 16, 20)})},
        // The wrap after row 63 and the break each advance: order 0 + 2 comes round to 0.
        RequestCase{"BreakOnRow63SkipsAnOrder",
                    {0, 1},
                    {{{0, 63}, [] { Break(5); }}},
                    Join({Rows(0, 0, 0, 63), Rows(0, 0, 5, 7)})},
        // The break row is two decimal digits; beyond the pattern it starts at its top.
        RequestCase{"BreakRowBeyondThePattern",
                    {0, 1},
                    {{{0, 3}, [] { Break(99); }}},
                    Join({Rows(0, 0, 0, 3), Rows(1, 1, 0, 2)})},
        RequestCase{"JumpToOrder3",
                    {0, 1, 2, 3},
                    {{{0, 20}, [] { Jump(3); }}},
                    Join({kRows0To20, Rows(3, 3, 0, 1)})},
        RequestCase{"JumpTo255",
                    {0, 1, 2, 3},
                    {{{0, 20}, [] { Jump(255); }}},
                    Join({kRows0To20, Rows(0, 0, 0, 1)})},
        RequestCase{"JumpTo254",
                    {0, 1, 2, 3},
                    {{{0, 20}, [] { Jump(254); }}},
                    Join({kRows0To20, Rows(0, 0, 0, 1)})},
        // Orders beyond the song read as its end: the song starts again.
        RequestCase{"JumpBeyondTheSongsEnd",
                    {0, 1, 2, 3},
                    {{{0, 20}, [] { Jump(9); }}},
                    Join({kRows0To20, Rows(0, 0, 0, 1)})},
        RequestCase{"BreakAndJumpInOneRow",
                    {0, 1, 2, 3},
                    {{{0, 20},
                      [] {
                        Break(30);
                        Jump(3);
                      }}},
                    Join({kRows0To20, Rows(1, 1, 30, 30), Rows(3, 3, 0, 1)})},
        // The jump leaves LoopStartRow alone: row 2 of order 1 is where the repeat goes.
        RequestCase{"JumpAndLoopEndInOneRow",
                    {0, 1},
                    {{{0, 4}, [] { Sequencer.LoopStartRow = 2; }},
                     {{0, 5},
                      [] {
                        Jump(1);
                        LoopEnd(1);
                      }}},
                    Join({Rows(0, 0, 0, 5), Rows(1, 1, 2, 3)})}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST(RowSequencer, PatternLoopRepeatsItsRows) {
  SoundMachine pc(SelfNamingSong({0, 1}));
  std::vector<Played> played;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    for (int i = 0; i < 8 + 8 * 3 + 2; ++i) {
      played.push_back(StepRow());
      if (played.back().row == 8) LoopStart();
      if (played.back().row == 15) LoopEnd(2);
    }
    EXPECT_EQ(Sequencer.LoopStartRow, 17);
    EXPECT_EQ(Sequencer.LoopActive, 0);
  });
  EXPECT_EQ(played, Join({Rows(0, 0, 0, 15), Rows(0, 0, 8, 15), Rows(0, 0, 8, 17)}));
}

TEST(RowSequencer, LoopEndOnTheLastRowRepeatsFromTheNextOrder) {
  SoundMachine pc(SelfNamingSong({0, 1, 2}));
  std::vector<Played> played;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    for (int i = 0; i < 64 + 64 + 3; ++i) {
      played.push_back(StepRow());
      if (played.back().order == 0 && played.back().row == 63) LoopEnd(1);
    }
  });
  // The repeat starts at row 0 of order 1, which comes next anyway: order 0 is not played again.
  EXPECT_EQ(played, Join({Rows(0, 0, 0, 63), Rows(1, 1, 0, 63), Rows(2, 2, 0, 2)}));
}

TEST(RowSequencer, MarkersAreSkippedWithTheSpeedReset) {
  SoundMachine pc(SelfNamingSong({0, 254, 1, 255}));
  std::vector<Played> played;
  int resets = 0;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    Sequencer.InitialSpeed = 6;
    for (int i = 0; i < 64 * 4; ++i) {
      Speed = 3;
      played.push_back(StepRow());
      if (Speed == 6) ++resets;
    }
  });
  EXPECT_EQ(played,
            Join({Rows(0, 0, 0, 63), Rows(2, 1, 0, 63), Rows(0, 0, 0, 63), Rows(2, 1, 0, 63)}));
  // At the 254, the 255 and the 254 again: once for every marker passed.
  EXPECT_EQ(resets, 3);
}

TEST(RowSequencer, MissingPatternPlaysEmptyRows) {
  SoundMachine pc(SelfNamingSong({0, 7, 1}, 2));
  std::vector<SongPositionState> positions;
  std::vector<int> rowsNamed;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    ASSERT_EQ(LoadModule(), 0);
    for (int i = 0; i < 64 * 3; ++i) {
      Channels[0].volume = 99;
      StepRow();
      positions.push_back({SongPosition.order, SongPosition.row});
      rowsNamed.push_back(Channels[0].volume);
    }
  });
  for (int r = 0; r < 64; ++r) {
    EXPECT_EQ(positions[64 + r].order, 1);
    EXPECT_EQ(positions[64 + r].row, r + 1);
    EXPECT_EQ(rowsNamed[64 + r], 99);  // no cell set anything
    EXPECT_EQ(positions[128 + r].order, 2);
    EXPECT_EQ(rowsNamed[128 + r], r);
  }
}

TEST(RowSequencer, OrderListWithoutPatternsPlaysNothing) {
  for (auto orders : {std::vector<uint8_t>{254, 255, 254}, std::vector<uint8_t>{}}) {
    SoundMachine pc(SelfNamingSong(orders));
    pc.Run([&] {
      PrepareSound();
      GusReset();
      ASSERT_EQ(LoadModule(), 0);
      Sequencer.InitialSpeed = 6;
      Channels[0].volume = 99;
      for (int i = 0; i < 100; ++i) StepRow();  // each returns
      EXPECT_EQ(Channels[0].volume, 99);
      EXPECT_EQ(Sequencer.TickCounter, 6);
    });
  }
}

}  // namespace

// The module loader on the emulated PC: samples in the card's memory, the header and order list,
// the unpacked pattern cells, and what a module outside the limits or a damaged file loads into.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/hw.h"
#include "sound/gus_reset.h"
#include "sound/module.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::Cmd;
using testing_support::Note;
using testing_support::PrepareSound;
using testing_support::S3mEntry;
using testing_support::S3mInstrument;
using testing_support::S3mModule;
using testing_support::S3mPattern;
using testing_support::SoundMachine;
using Cell = std::array<uint8_t, 5>;

constexpr Cell kEmpty = {0xFF, 0x00, 0xFF, 0xFF, 0x00};

// Loads the module the way SoundStart does: a reset first, then the loader.
uint16_t Load(SoundMachine& pc) {
  uint16_t result = 0xFFFF;
  pc.Run([&] {
    PrepareSound();
    GusReset();
    result = LoadModule();
  });
  return result;
}

Cell CellAt(SoundMachine& pc, int pattern, int row, int channel) {
  const uint32_t at = hw::FarPtr(Module.PatternBuffers[pattern]).Linear() +
                      (row * Module.ChannelCount + channel) * 5;
  Cell cell;
  for (int i = 0; i < 5; ++i) cell[i] = pc.machine().memory()[at + i];
  return cell;
}

uint32_t BlockWord(SoundMachine& pc, int instrument, int offset) {
  const uint8_t* p =
      pc.machine().memory() + hw::FarPtr(Module.InstrumentBlocks[instrument]).Linear() + offset;
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

S3mInstrument Sample(size_t length, uint8_t fill = 0x90) {
  return {.sample = std::vector<uint8_t>(length, fill)};
}

TEST(ModuleLoader, ReadsTheHeaderAndTheOrderList) {
  S3mModule module;
  module.Channels(4);
  module.globalVolume = 48;
  module.initialSpeed = 3;
  module.initialTempo = 150;
  module.orders = {0, 254, 1, 255};
  module.patterns = {S3mPattern{}, S3mPattern{}};
  module.instruments = {Sample(10)};
  SoundMachine pc(module.Build());
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(SongLength, 4);
  EXPECT_EQ(SongVolume, 48);
  EXPECT_EQ(Speed, 3);
  EXPECT_EQ(Tempo, 150);
  EXPECT_EQ(Module.ModuleHeader.instrumentCount, 1);
  EXPECT_EQ(Module.ModuleHeader.patternCount, 2);
  EXPECT_EQ(std::vector<uint8_t>(Module.OrderList, Module.OrderList + 4), module.orders);
}

TEST(ModuleLoader, PutsTheSamplesBackToBackIntoTheCard) {
  S3mModule module;
  module.Channels(4);
  S3mInstrument first = Sample(1000);
  first.sample[0] = 0x00;
  first.sample[1] = 0x80;
  first.sample[2] = 0xFF;
  first.sample[999] = 0x11;
  S3mInstrument empty;  // no sample: no card memory
  S3mInstrument second = Sample(500, 0x42);
  S3mInstrument third = Sample(7, 0x43);
  module.instruments = {first, empty, second, third};
  SoundMachine pc(module.Build());
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(BlockWord(pc, 0, 0x24), 0u);
  EXPECT_EQ(BlockWord(pc, 2, 0x24), 1000u);
  EXPECT_EQ(BlockWord(pc, 3, 0x24), 1500u);  // the next free address after 1000 + 500
  EXPECT_EQ(BlockWord(pc, 1, 0x24), 0u);     // what the file held there
  const uint8_t* card = pc.card().memory();
  // Unsigned samples reach the card with their top bit inverted.
  EXPECT_EQ(card[0], 0x80);
  EXPECT_EQ(card[1], 0x00);
  EXPECT_EQ(card[2], 0x7F);
  EXPECT_EQ(card[999], 0x91);
  EXPECT_EQ(card[1000], 0xC2);
  EXPECT_EQ(card[1499], 0xC2);
  EXPECT_EQ(card[1500], 0xC3);
  EXPECT_EQ(card[1507], 0x00);
}

TEST(ModuleLoader, CountsTheChannelsAndSizesThePatterns) {
  S3mModule module;
  module.Channels(6);
  module.patterns = {S3mPattern{}, S3mPattern{}, S3mPattern{}};
  module.instruments = {Sample(10)};
  SoundMachine pc(module.Build());
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(Module.ChannelCount, 6);
  // 320 x 6 + 16 = 1936 bytes = 121 paragraphs, and DOS's control block before the next one.
  EXPECT_EQ(Module.PatternBuffers[1].segment - Module.PatternBuffers[0].segment, 121 + 1);
  EXPECT_EQ(Module.PatternBuffers[2].segment - Module.PatternBuffers[1].segment, 121 + 1);
  for (int row = 0; row < 64; ++row) {
    for (int c = 0; c < 6; ++c) ASSERT_EQ(CellAt(pc, 2, row, c), kEmpty);
  }
}

TEST(ModuleLoader, UnpacksEntriesIntoWholeCells) {
  S3mModule module;
  module.Channels(6);
  module.instruments = {Sample(10)};
  S3mPattern pattern;
  pattern.packed = std::vector<uint8_t>{
      // row 0: channel 3 note and instrument; channel 0 volume only; channel 1 all fields
      0x23, Note(4, 0), 1, 0x40, 33, 0xE1, Note(5, 11), 2, 64, Cmd('D'), 0x0F, 0,
      // row 1: two entries for channel 2, the second with a command only; channels 6 and 9
      // lie beyond the module's six; channel 5 is the last one kept
      0x62, Note(3, 2), 1, 20, 0x82, Cmd('A'), 3, 0xE6, Note(1, 1), 1, 5, Cmd('B'), 1, 0x29,
      Note(2, 2), 1, 0x45, 7, 0,
      // row 2: nothing
      0,
      // row 3: a note off
      0x24, 0xFE, 0, 0};
  for (int row = 4; row < 64; ++row) pattern.packed->push_back(0);
  module.patterns = {pattern};
  SoundMachine pc(module.Build());
  ASSERT_EQ(Load(pc), 0);
  struct Case {
    int row, channel;
    Cell cell;
  };
  const Case cases[] = {
      {0, 3, {Note(4, 0), 1, 0xFF, 0xFF, 0}},
      {0, 0, {0xFF, 0, 33, 0xFF, 0}},
      {0, 1, {Note(5, 11), 2, 64, Cmd('D'), 0x0F}},
      {0, 2, kEmpty},
      {1, 2, {0xFF, 0, 0xFF, Cmd('A'), 3}},
      {1, 5, {0xFF, 0, 7, 0xFF, 0}},
      {1, 0, kEmpty},
      {1, 1, kEmpty},
      {2, 0, kEmpty},
      {3, 4, {0xFE, 0, 0xFF, 0xFF, 0}},
      {63, 5, kEmpty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellAt(pc, 0, c.row, c.channel), c.cell) << "row " << c.row << " ch " << c.channel;
  }
}

TEST(ModuleLoader, FailsWhenMemoryRunsOut) {
  S3mModule module;
  module.Channels(4);
  module.instruments = {Sample(10)};
  // Room for the instrument block and not for the 64 KB sample buffer.
  SoundMachine pc({.dataFile = module.Build(), .freeParagraphs = 4000});
  EXPECT_EQ(Load(pc), 1);
}

TEST(ModuleLoader, FailsOnCountsBeyondItsTables) {
  struct Case {
    size_t orders, instruments, patterns;
  };
  for (const Case& c : {Case{256, 1, 1}, Case{1, 256, 1}, Case{1, 1, 256}}) {
    S3mModule module;
    module.Channels(1);
    module.orders.assign(c.orders, 0);
    module.instruments.assign(c.instruments, S3mInstrument{});
    module.patterns.assign(c.patterns, S3mPattern{});
    SoundMachine pc(module.Build());
    EXPECT_EQ(Load(pc), 1) << c.orders << " " << c.instruments << " " << c.patterns;
  }
}

TEST(ModuleLoader, KeepsDamagedSamplesInsideThemselves) {
  struct Case {
    uint32_t length, loopBegin, loopEnd;
    uint8_t flags;
    uint32_t keptLength, keptLoopEnd;
    uint8_t keptFlags;
  };
  const Case cases[] = {
      {100, 10, 90, 1, 100, 90, 1},           // sound: as it stands
      {100, 10, 500, 1, 100, 100, 1},         // loop end beyond the sample
      {100, 100, 100, 1, 100, 100, 0},        // nothing to loop
      {100, 60, 40, 1, 100, 40, 0},           // loop backwards
      {70000, 0, 70000, 1, 65535, 65535, 1},  // longer than one read can take
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    S3mModule module;
    module.Channels(1);
    S3mInstrument in = Sample(std::min<uint32_t>(c.length, 65535));
    in.length = c.length;
    in.loopBegin = c.loopBegin;
    in.loopEnd = c.loopEnd;
    in.flags = c.flags;
    module.instruments = {in, Sample(5, 0x55)};
    SoundMachine pc(module.Build());
    ASSERT_EQ(Load(pc), 0);
    EXPECT_EQ(BlockWord(pc, 0, 0x10), c.keptLength);
    EXPECT_EQ(BlockWord(pc, 0, 0x18), c.keptLoopEnd);
    EXPECT_EQ(pc.machine().memory()[hw::FarPtr(Module.InstrumentBlocks[0]).Linear() + 0x1F],
              c.keptFlags);
    EXPECT_EQ(BlockWord(pc, 1, 0x24), c.keptLength);  // the next sample follows what was kept
  }
}

uint8_t BlockByte(SoundMachine& pc, int instrument, int offset) {
  return pc.machine().memory()[hw::FarPtr(Module.InstrumentBlocks[instrument]).Linear() + offset];
}

// The header of instrument i (0-based) in a built file.
size_t HeaderAt(const std::vector<uint8_t>& file, const S3mModule& module, size_t i) {
  const size_t pointer = 96 + module.orders.size() + 2 * i;
  return size_t(file[pointer] | file[pointer + 1] << 8) * 16;
}

// An instrument without a sample on the card plays nothing: no length, no loop, card address 0
// (not whatever the file's header holds there).
void ExpectNoSample(SoundMachine& pc, int instrument) {
  EXPECT_EQ(BlockWord(pc, instrument, 0x10), 0u);
  EXPECT_EQ(BlockWord(pc, instrument, 0x14), 0u);
  EXPECT_EQ(BlockWord(pc, instrument, 0x18), 0u);
  EXPECT_EQ(BlockByte(pc, instrument, 0x1F), 0);
  EXPECT_EQ(BlockWord(pc, instrument, 0x24), 0u);
}

TEST(ModuleLoader, SamplesBeyondTheCardsMemoryAreDropped) {
  S3mModule module;
  module.Channels(1);
  // Sixteen samples of 65,535 bytes fill all but 16 bytes of the card; a seventeenth (looped)
  // does not fit, a small one after it still does.
  for (int i = 0; i < 16; ++i) module.instruments.push_back({.length = 65535});
  module.instruments.push_back({.loopBegin = 100, .loopEnd = 60000, .flags = 1, .length = 65535});
  module.instruments.push_back(Sample(16, 0x77));
  std::vector<uint8_t> file = module.Build();
  file[HeaderAt(file, module, 16) + 0x24] = 0x40;  // a card address of the file's choosing
  SoundMachine pc(file);
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(BlockWord(pc, 15, 0x24), 15u * 65535);
  ExpectNoSample(pc, 16);
  EXPECT_EQ(BlockWord(pc, 17, 0x24), 16u * 65535);
  EXPECT_EQ(pc.card().memory()[0xFFFFF], 0xF7);
}

// Only a sample instrument (type 1) has a sample; an empty slot (0) or an AdLib instrument
// (2..7), whose header holds the FM registers where a sample's fields would be, gets none.
TEST(ModuleLoader, InstrumentsOtherThanSamplesGetNoSample) {
  for (uint8_t type : {0, 2, 3, 7}) {
    SCOPED_TRACE(int(type));
    S3mModule module;
    module.Channels(1);
    module.instruments = {
        {.sample = std::vector<uint8_t>(300, 0x10), .loopBegin = 20, .loopEnd = 200, .flags = 1},
        Sample(10, 0x55)};
    std::vector<uint8_t> file = module.Build();
    file[HeaderAt(file, module, 0)] = type;
    file[HeaderAt(file, module, 0) + 0x24] = 0x33;
    SoundMachine pc(file);
    ASSERT_EQ(Load(pc), 0);
    ExpectNoSample(pc, 0);
    EXPECT_EQ(BlockWord(pc, 1, 0x24), 0u);  // nothing was written to the card before it
    EXPECT_EQ(pc.card().memory()[0], 0x55 ^ 0x80);
  }
}

TEST(ModuleLoader, PatternParapointerZeroIsAnEmptyPattern) {
  S3mModule module;
  module.Channels(2);
  module.instruments = {Sample(10)};
  S3mPattern full;
  full.entries = {S3mEntry{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1}};
  module.patterns = {full, full};
  std::vector<uint8_t> file = module.Build();
  const size_t pointers = 96 + module.orders.size() + 2 * module.instruments.size();
  file[pointers + 2] = file[pointers + 3] = 0;  // pattern 1
  SoundMachine pc(file);
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(CellAt(pc, 0, 0, 0)[0], Note(4, 0));
  EXPECT_EQ(CellAt(pc, 1, 0, 0), kEmpty);
}

// A file that ends early loads what it holds: a pattern cut in the middle of a row keeps the rows
// before, and an entry cut short is not stored.
TEST(ModuleLoader, ShortFileLoadsWhatItHolds) {
  S3mModule module;
  module.Channels(2);
  module.instruments = {S3mInstrument{}};  // without a sample, so that the pattern comes last
  S3mPattern pattern;
  for (uint8_t row = 0; row < 64; ++row) {
    pattern.entries.push_back(
        {.row = row, .channel = 1, .note = Note(4, row % 12), .instrument = 1, .volume = row});
  }
  module.patterns = {pattern};
  std::vector<uint8_t> file = module.Build();
  // The pattern is the last block; cut it after row 9's entry and two bytes of row 10's.
  const size_t rowBytes = 5;  // flag, note, instrument, volume, end of row
  file.resize(file.size() - 64 * rowBytes + 10 * rowBytes + 3);
  SoundMachine pc(file);
  ASSERT_EQ(Load(pc), 0);
  EXPECT_EQ(CellAt(pc, 0, 9, 1), (Cell{Note(4, 9), 1, 9, 0xFF, 0}));
  EXPECT_EQ(CellAt(pc, 0, 10, 1), kEmpty);
  EXPECT_EQ(CellAt(pc, 0, 63, 1), kEmpty);
}

TEST(ModuleLoader, TruncatedHeaderLoadsAnEmptySong) {
  for (size_t length : {0, 40, 97, 200}) {
    S3mModule module;
    module.Channels(4);
    module.instruments = {Sample(10)};
    std::vector<uint8_t> file = module.Build();
    file.resize(std::min(length, file.size()));
    SoundMachine pc(file);
    EXPECT_EQ(Load(pc), 0) << length;
  }
}

}  // namespace

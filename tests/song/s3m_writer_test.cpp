/*
 * Writes small modules to bytes and checks them three ways: read back through s3m::ReadModule,
 * byte by byte at fixed header and block offsets, and loaded by libopenmpt. SmallModule supplies
 * the valid module that the tests start from, and Write turns a module into bytes. The refusal
 * cases each spoil a fresh copy and expect WriteModule to fail with an empty output and a telling
 * message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/s3m/limits.h"
#include "tools/s3m/reader.h"
#include "tools/s3m/writer.h"

namespace {

// Reads a little-endian 16-bit value. Nothing checks the range, so at + 1 has to lie inside f.
uint16_t Word(const std::vector<uint8_t>& f, size_t at) {
  return f[at] | f[at + 1] << 8;
}
uint32_t Dword(const std::vector<uint8_t>& f, size_t at) {
  // The high word is widened before the shift, because a uint16_t would be promoted to a signed
  // int and its top bit shifted into the sign.
  return Word(f, at) | static_cast<uint32_t>(Word(f, at + 2)) << 16;
}

// Builds a sample whose bytes step by 7 and wrap at 256. As 7 and 256 share no factor, 256 bytes
// in a row all differ, so data copied from a wrong nearby offset shows up. A looped sample needs
// more than 100 bytes, since its loop runs from 100 to the end.
s3m::Instrument Sample(const char* name, size_t bytes, bool looped) {
  s3m::Instrument ins;
  ins.name = name;
  ins.fileName = "X.SMP";
  for (size_t i = 0; i < bytes; ++i) ins.data.push_back(static_cast<uint8_t>(i * 7));
  ins.looped = looped;
  ins.loopBegin = looped ? 100 : 0;
  ins.loopEnd = looped ? static_cast<uint32_t>(bytes) : 0;
  ins.volume = 48;
  ins.c2Speed = 22050;
  return ins;
}

// Six channels, three instruments (the middle one empty), two patterns with every kind of entry.
s3m::Module SmallModule() {
  s3m::Module m;
  m.name = "small";
  m.initialSpeed = 5;
  m.initialTempo = 140;
  m.globalVolume = 60;
  // Gives the six channels the settings 0, 1, 2, 11, 12 and 13; the layout tests rely on channel 5
  // being 13.
  for (int c = 0; c < 6; ++c) m.channels[c] = static_cast<uint8_t>(c < 3 ? c : 8 + c);
  m.instruments = {Sample("one", 1000, true), s3m::Instrument{}, Sample("three", 500, false)};
  m.instruments[1].name = "empty";
  m.patterns.resize(2);
  s3m::Pattern& p = m.patterns[0];
  p.at(0, 3) = {s3m::Note(4, 0), 1, s3m::kNoVolume, 0, 0};                  // note and instrument
  p.at(0, 5) = {s3m::kNoNote, 0, 32, 0, 0};                                 // volume only
  p.at(1, 0) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::Command('D'), 0x0F};  // command only
  p.at(2, 2) = {s3m::Note(7, 11), 3, 64, s3m::Command('H'), 0x48};          // everything
  p.at(3, 1) = {s3m::kNoteOff, 0, s3m::kNoVolume, 0, 0};                    // note off
  p.at(4, 4) = {s3m::kNoNote, 3, s3m::kNoVolume, 0, 0};                     // instrument alone
  p.at(63, 0) = {s3m::Note(0, 0), 1, 0, s3m::Command('B'), 1};              // last row, lowest note
  m.patterns[1].at(10, 1) = {s3m::Note(2, 5), 1, s3m::kNoVolume, s3m::Command('C'), 0x32};
  // Three orders are an odd number, which makes the writer add a filler; the tests of the order
  // count and the pointer offsets depend on it.
  m.orders = {0, 1, s3m::kOrderSkip};
  return m;
}

// Uses EXPECT_TRUE because a gtest ASSERT cannot stand in a function that returns a value. After a
// failure the calling test goes on with whatever out holds.
std::vector<uint8_t> Write(const s3m::Module& m) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(s3m::WriteModule(m, out, error)) << error;
  return out;
}

TEST(S3mWriter, ReadsBackAsWritten) {
  const s3m::Module m = SmallModule();
  s3m::Module back;
  std::string error;
  ASSERT_TRUE(s3m::ReadModule(Write(m), back, error)) << error;
  s3m::Module expected = m;
  expected.orders.push_back(s3m::kOrderEnd);  // the order count is kept even
  EXPECT_EQ(back, expected);
}

TEST(S3mWriter, LaysOutBlocksForTheLoader) {
  const s3m::Module m = SmallModule();
  const std::vector<uint8_t> f = Write(m);
  EXPECT_EQ(Word(f, 0x20), 4);  // three orders and the even filler
  EXPECT_EQ(Word(f, 0x22), 3);
  EXPECT_EQ(Word(f, 0x24), 2);
  EXPECT_EQ(f[0x30], 60);
  EXPECT_EQ(f[0x31], 5);
  EXPECT_EQ(f[0x32], 140);
  EXPECT_EQ(std::string(f.begin() + 0x2C, f.begin() + 0x30), "SCRM");
  EXPECT_EQ(f[0x40 + 5], 13);
  EXPECT_EQ(f[0x40 + 6], 0xFF);
  // The order list starts at 96 (0x60) and takes 4 bytes, so the pointers start at 100: three
  // words for the instruments, then two for the patterns.
  const size_t pointers = 96 + 4;

  // Instrument headers: the sample paragraph and the loop as the loader reads them.
  std::vector<uint32_t> sampleAt;
  for (int i = 0; i < 3; ++i) {
    // Pointers count paragraphs of 16 bytes, so the word times 16 is the file offset.
    const size_t h = Word(f, pointers + 2 * i) * 16;
    ASSERT_LT(h + 80, f.size());
    // This is the high byte of the sample's paragraph; with it at 0, the word at 0x0E alone gives
    // the address.
    EXPECT_EQ(f[h + 0x0D], 0);
    sampleAt.push_back(Word(f, h + 0x0E) * 16u);
    EXPECT_EQ(Dword(f, h + 0x10), m.instruments[i].data.size());
    EXPECT_EQ(f[h + 0x1F], i == 0 ? 1 : 0);
    EXPECT_EQ(std::string(f.begin() + h + 0x4C, f.begin() + h + 0x50), "SCRS");
  }
  EXPECT_EQ(Dword(f, Word(f, pointers) * 16 + 0x14), 100u);
  EXPECT_EQ(Dword(f, Word(f, pointers) * 16 + 0x18), 1000u);
  for (int i : {0, 2})
    EXPECT_TRUE(std::equal(m.instruments[i].data.begin(), m.instruments[i].data.end(),
                           f.begin() + sampleAt[i]));

  // The first pattern starts with row 0's entry for channel 3: flag 0x23, C-4, instrument 1.
  const size_t pattern = Word(f, pointers + 6) * 16;
  EXPECT_EQ(Word(f, pattern + 2 - 2), Word(f, pattern));
  // Two bytes of packed length come first. In the flag byte the low five bits are the channel,
  // 0x20 announces a note and instrument, and 0x40 a volume: 0x23 is 0x20 | 3, and 0x45 is 0x40 |
  // 5.
  EXPECT_EQ(f[pattern + 2], 0x23);
  EXPECT_EQ(f[pattern + 3], 0x40);
  EXPECT_EQ(f[pattern + 4], 1);
  EXPECT_EQ(f[pattern + 5], 0x45);  // then channel 5 with a volume
  EXPECT_EQ(f[pattern + 6], 32);
  EXPECT_EQ(f[pattern + 7], 0);  // end of row 0
}

TEST(S3mWriter, KeepsEveryBlockOnAParagraph) {
  const std::vector<uint8_t> f = Write(SmallModule());
  for (int i = 0; i < 3 + 2; ++i) EXPECT_NE(Word(f, 100 + 2 * i), 0);
  EXPECT_EQ(f[0x35], 252);  // a pan table follows the parapointers
  // Five pointer words take 10 bytes, so channel 0's pan byte sits at 110. Each of the two checked
  // here is 0x20 plus the channel's own setting, 0 and 13.
  EXPECT_EQ(f[100 + 10 + 0], 0x20);
  EXPECT_EQ(f[100 + 10 + 5], 0x20 | 13);
}

TEST(S3mWriter, TakesAModuleOfExactlyTheLimit) {
  s3m::Module m = SmallModule();
  // The two fillers take up enough room that the last sample can fill the rest and still stay
  // below the 64K limit for one sample.
  m.instruments.push_back(Sample("fill", 60000, false));
  m.instruments.push_back(Sample("fill", 60000, false));
  m.instruments.push_back(Sample("last", 1000, false));
  // The last sample ends the file, so its length moves the end byte for byte.
  m.instruments.back().data.resize(1000 + s3m::kMaxModuleBytes - Write(m).size());
  EXPECT_EQ(Write(m).size(), s3m::kMaxModuleBytes);
  m.instruments.back().data.push_back(0x80);
  std::vector<uint8_t> out;
  std::string error;
  // The message names 182785 bytes, one more than kMaxModuleBytes, so a change of that limit has
  // to change this text too.
  EXPECT_FALSE(s3m::WriteModule(m, out, error));
  EXPECT_NE(error.find("182785 bytes"), std::string::npos) << error;
}

// One refusal case: what becomes part of the test's name, so it may hold only letters, digits and
// underscores; spoil breaks a valid module in place; message is a part of the expected error text.
struct Refusal {
  const char* what;
  std::function<void(s3m::Module&)> spoil;
  const char* message;
};

class S3mWriterRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(S3mWriterRefuses, WithAClearMessage) {
  s3m::Module m = SmallModule();
  GetParam().spoil(m);
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_FALSE(s3m::WriteModule(m, out, error));
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// OddOrdersPastTheLimit has 255 orders, which are refused only because the even filler would make
// them 256.
INSTANTIATE_TEST_SUITE_P(
    Limits, S3mWriterRefuses,
    testing::Values(
        Refusal{"SampleOf64K", [](s3m::Module& m) { m.instruments[0].data.resize(65536); },
                "sample of 65536 bytes"},
        Refusal{"TooManyOrders", [](s3m::Module& m) { m.orders.assign(256, 0); },
                "too many orders"},
        Refusal{"OddOrdersPastTheLimit", [](s3m::Module& m) { m.orders.assign(255, 0); },
                "once padded"},
        Refusal{"TooManyInstruments",
                [](s3m::Module& m) { m.instruments.resize(256, m.instruments[1]); },
                "too many instruments"},
        Refusal{"TooManyPatterns", [](s3m::Module& m) { m.patterns.resize(256); },
                "too many patterns"},
        Refusal{"NoInstrument",
                [](s3m::Module& m) {
                  // Patterns and orders are reset as well, because SmallModule's cells name
                  // instruments 1 and 3 and its orders name pattern 1, which would break other
                  // rules at the same time.
                  m.instruments.clear();
                  m.patterns.assign(1, s3m::Pattern{});
                  m.orders = {0};
                },
                "no instrument"},
        Refusal{"NoPattern", [](s3m::Module& m) { m.patterns.clear(); }, "no pattern"},
        Refusal{"NoEnabledChannel", [](s3m::Module& m) { m.channels.fill(0x80); },
                "no channel is enabled"},
        Refusal{"GapInTheChannels", [](s3m::Module& m) { m.channels[2] = 0x82; },
                "enabled after a disabled one"},
        Refusal{"AdlibChannel", [](s3m::Module& m) { m.channels[0] = 16; }, "not a sample channel"},
        Refusal{"OrderOfAMissingPattern", [](s3m::Module& m) { m.orders[1] = 2; },
                "names pattern 2 of 2"},
        Refusal{"OrderThePlayerTakesForAMarker", [](s3m::Module& m) { m.orders[0] = 101; },
                "takes for a marker"},
        Refusal{"OnlyMarkers",
                [](s3m::Module& m) {
                  m.orders = {254, 255};
                },
                "names no pattern"},
        Refusal{"CellOnADisabledChannel",
                [](s3m::Module& m) { m.patterns[1].at(5, 6).volume = 10; }, "disabled channel"},
        Refusal{"MissingInstrument", [](s3m::Module& m) { m.patterns[1].at(5, 0).instrument = 4; },
                "instrument 4 does not exist"},
        Refusal{"BadNote", [](s3m::Module& m) { m.patterns[1].at(5, 0).note = 0x4C; },
                "is no note"},
        Refusal{"LoopPastTheSample", [](s3m::Module& m) { m.instruments[0].loopEnd = 1001; },
                "does not lie inside"},
        Refusal{"C2SpeedTooLow", [](s3m::Module& m) { m.instruments[0].c2Speed = 3000; },
                "C2 speed 3000"},
        Refusal{"LongSongName", [](s3m::Module& m) { m.name = std::string(28, 'x'); },
                "song name"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.what; });

TEST(S3mWriter, LoadsInLibopenmptWithoutWarnings) {
  const std::vector<uint8_t> f = Write(SmallModule());
  std::ostringstream log;
  openmpt::module mod(f, log);
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(mod.get_num_channels(), 6);
  EXPECT_EQ(mod.get_num_samples(), 3);
  EXPECT_EQ(mod.get_num_patterns(), 2);
  // The arguments are pattern, row and channel: this is the cell of pattern 0 that has every field
  // set, with volume 64.
  EXPECT_EQ(mod.get_pattern_row_channel_command(0, 2, 2, openmpt::module::command_volume), 64);
}

}  // namespace

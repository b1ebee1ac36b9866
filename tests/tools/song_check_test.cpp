// What the builder makes of a song that our player would play otherwise than Scream Tracker 3,
// where the conversion is exact and plain: the module written again as our loader reads it, and
// a note that says what was done. A song that needs nothing stays as its bytes are.
#include "tools/builder/song_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/s3m_builder.h"
#include "support/test_names.h"
#include "tools/s3m/reader.h"
#include "user_content.h"

namespace {

using testing_support::Note;
using testing_support::S3mEntry;
using testing_support::S3mInstrument;
using testing_support::S3mModule;

// One channel, one instrument of four frames, a note on row 0.
S3mModule OneNote() {
  // Builder of the module that most of the table's cases start from. They change its flags,
  // channels or bytes and then expect the same four frames back in another form.
  S3mModule m;
  m.Channels(1);
  S3mInstrument ins;
  ins.sample = {0x80, 0x90, 0xA0, 0x70};
  m.instruments = {ins};
  m.patterns[0].entries = {S3mEntry{.row = 0, .channel = 0, .note = Note(4, 0), .instrument = 1}};
  return m;
}

// 16-bit little-endian words.
std::vector<uint8_t> Words(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  // The low byte goes first and the cast drops the rest, so 0x9000 is stored as 0x00, 0x90.
  for (int v : values) out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  return out;
}

// One row of the table. The song is a function, so a module is built or read from disk only when
// its test runs, not while the table is initialised. The note is a piece of text to be found in
// what the builder said, and the check gets the module read back from the converted bytes.
struct Conversion {
  const char* what;
  std::function<std::vector<uint8_t>()> song;
  const char* note;
  std::function<void(const s3m::Module&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Conversion& c, std::ostream* os) {
  *os << c.what;
}

class Converts : public ::testing::TestWithParam<Conversion> {};

TEST_P(Converts, ExactlyAndSaysSo) {
  std::vector<std::string> problems, notes;
  const auto song = builder::CheckSong(GetParam().song(), &problems, &notes);
  ASSERT_TRUE(song) << problems[0];
  std::string said;
  for (const std::string& n : notes) said += n + "\n";
  // A search within all the notes joined together, so a case may leave out the "song.s3m: " in
  // front, and further notes do no harm.
  EXPECT_NE(said.find(GetParam().note), std::string::npos) << said;
  // What the data file gets reads back as the module that was checked.
  s3m::Module back;
  std::string error;
  ASSERT_TRUE(s3m::ReadModule(song->bytes, back, error)) << error;
  // The bytes and the module in the result must agree: a conversion made in only one of them fails
  // here, before the case's own check runs.
  EXPECT_EQ(back.patterns, song->module.patterns);
  EXPECT_EQ(back.instruments.size(), song->module.instruments.size());
  for (size_t i = 0; i < back.instruments.size(); ++i) {
    EXPECT_EQ(back.instruments[i].data, song->module.instruments[i].data) << i;
    EXPECT_EQ(back.instruments[i].looped, song->module.instruments[i].looped) << i;
  }
  GetParam().check(back);
}

const Conversion kConversions[] = {
    {"16-bit stereo sample",
     [] {
       S3mModule m = OneNote();
       // Flag 1 is the loop, 2 stereo and 4 16-bit.
       m.instruments[0].flags = 1 | 2 | 4;
       // Length and loop end count frames, not bytes: 2 frames of 2 channels at 2 bytes each make
       // the 8 bytes below, the whole left channel before the right.
       m.instruments[0].length = 2;
       m.instruments[0].loopEnd = 2;
       // Left 0x9000, 0x7000; right 0x8000, 0x6000 (unsigned words).
       m.instruments[0].sample = Words({0x9000, 0x7000, 0x8000, 0x6000});
       return m.Build();
     },
     "song.s3m: instrument 1's 16-bit stereo sample turned into 8-bit mono",
     [](const s3m::Module& m) {
       // Each frame is the mean of both sides, cut to its high byte: (0x9000 + 0x8000) / 2 =
       // 0x8800 gives 0x88, and (0x7000 + 0x6000) / 2 = 0x6800 gives 0x68.
       EXPECT_EQ(m.instruments[0].data, (std::vector<uint8_t>{0x88, 0x68}));
       EXPECT_TRUE(m.instruments[0].looped);
     }},
    {"8-bit stereo sample",
     [] {
       S3mModule m = OneNote();
       m.instruments[0].flags = 2;
       // The four bytes of the sample are now two frames: left 0x80, 0x90 and right 0xA0, 0x70,
       // with the means 0x90 and 0x80.
       m.instruments[0].length = 2;
       return m.Build();
     },
     "instrument 1's stereo sample turned into 8-bit mono",
     [](const s3m::Module& m) {
       EXPECT_EQ(m.instruments[0].data, (std::vector<uint8_t>{0x90, 0x80}));
     }},
    {"signed samples",
     [] {
       std::vector<uint8_t> song = OneNote().Build();
       // The low byte of the header's sample format word: 1 means signed, 2 unsigned. Only the
       // label changes, the sample bytes stay as they were built.
       song[0x2A] = 1;
       return song;
     },
     "song.s3m: its samples are stored signed: turned into unsigned ones",
     [](const s3m::Module& m) {
       // Signed to unsigned moves each value by 0x80 modulo 256: 0x80 becomes 0x00, and 0x70
       // becomes 0xF0.
       EXPECT_EQ(m.instruments[0].data, (std::vector<uint8_t>{0x00, 0x10, 0x20, 0xF0}));
     }},
    {"a disabled channel between enabled ones",
     [] {
       S3mModule m = OneNote();
       // 0xFF disables a channel, so only channels 0 and 2, set next, are enabled. Setting 3 lies
       // on the left (0 to 7) and 12 on the right (8 to 15).
       m.channelSettings.fill(0xFF);
       m.channelSettings[0] = 3;
       m.channelSettings[2] = 12;
       m.patterns[0].entries.push_back(
           S3mEntry{.row = 5, .channel = 2, .note = Note(5, 0), .instrument = 1});
       // A note on the disabled channel 1. Channel 2 moves into that column, so this note would
       // become audible if its cell stayed where it is.
       m.patterns[0].entries.push_back(
           S3mEntry{.row = 6, .channel = 1, .note = Note(6, 0), .instrument = 1});
       return m.Build();
     },
     "song.s3m: its 2 enabled channels moved up to come first, with their pans",
     [](const s3m::Module& m) {
       EXPECT_EQ(m.EnabledChannels(), 2);
       EXPECT_EQ(m.channels[1], 12);
       EXPECT_EQ(m.patterns[0].at(5, 1).note, Note(5, 0));
       EXPECT_TRUE(m.patterns[0].at(6, 1).Empty()) << "the disabled channel stays silent";
     }},
    {"a loop past the sample's end",
     [] {
       S3mModule m = OneNote();
       // Without the loop flag the loop's bounds would have no meaning. The loop from 1 to 9 on
       // four frames has to end at 4, with its begin still inside the sample.
       m.instruments[0].flags = 1;
       m.instruments[0].loopBegin = 1;
       m.instruments[0].loopEnd = 9;
       return m.Build();
     },
     "instrument 1's loop end 9 taken as the sample's end, 4",
     [](const s3m::Module& m) { EXPECT_EQ(m.instruments[0].loopEnd, 4u); }},
    {"an AdLib instrument that no note plays",
     [] {
       S3mModule m = OneNote();
       m.instruments.push_back(S3mInstrument{});
       std::vector<uint8_t> song = m.Build();
       // The instrument pointers follow the 0x60 bytes of header and the one order. The second is
       // 2 bytes further on, a little-endian word counted in 16-byte paragraphs, hence the factor
       // 16.
       const size_t at = 16 * size_t(song[0x60 + 1 + 2] | song[0x60 + 1 + 3] << 8);
       // The instrument's first byte is its type: 1 is a sample, 2 an AdLib melody voice. The only
       // note plays instrument 1, so nothing needs this one.
       song[at] = 2;
       song[at + 0x10] = 0x55;  // an FM register, where a sample has its length
       return song;
     },
     "instrument 2 is an AdLib instrument that no note plays: left empty",
     [](const s3m::Module& m) { EXPECT_TRUE(m.instruments[1].data.empty()); }},
    {"the shared stereo.s3m", [] { return user_content::SharedModule("stereo.s3m"); },
     "instrument 2 (\"16bit\")'s 16-bit stereo sample turned into 8-bit mono",
     [](const s3m::Module& m) { EXPECT_EQ(m.instruments[1].data.size(), 128u); }},
};

INSTANTIATE_TEST_SUITE_P(SongCheck, Converts, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<Conversion>& info) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so the phrases of the table cannot be used as they stand.
                           return testing_support::TestName(info.param.what, info.index);
                         });

TEST(SongCheck, ASongThatNeedsNothingKeepsItsBytes) {
  const std::vector<uint8_t> song = user_content::Song();
  ASSERT_FALSE(song.empty()) << "no shared module";
  std::vector<std::string> problems, notes;
  const auto checked = builder::CheckSong(song, &problems, &notes);
  ASSERT_TRUE(checked);
  // Comparing the bytes, not the parsed module, shows that the file was not merely written again
  // with the same meaning.
  EXPECT_EQ(checked->bytes, song);
  EXPECT_EQ(notes, std::vector<std::string>{});
}

TEST(SongCheck, TheSharedAdLibModuleIsRefusedWithItsReasons) {
  std::vector<std::string> problems, notes;
  EXPECT_FALSE(builder::CheckSong(user_content::SharedModule("NOP.s3m"), &problems, &notes));
  ASSERT_FALSE(problems.empty());
  // Settings 0 to 15 are sample channels and 16 is the first of the AdLib ones. Only the first
  // problem is compared, so the order in which they are reported matters here.
  EXPECT_NE(problems[0].find("song.s3m: channel 1 is an AdLib channel (setting 16)"),
            std::string::npos)
      << problems[0];
}

}  // namespace

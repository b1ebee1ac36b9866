// The show's song as a whole: within the loader's limits, the same bytes on every build, loadable
// by other players, timed to the show's scene changes, looping into its main section.
#include "tools/song/song.h"

#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "song/the_song.h"
#include "tools/s3m/limits.h"
#include "tools/s3m/reader.h"
#include "tools/s3m/writer.h"
#include "tools/song/instruments.h"
#include "tools/song/show_sync.h"
#include "tools/song/song_rules.h"
#include "tools/song/song_text.h"
#include "tools/song/timing.h"

namespace {

using song_test::ShowFrames;
using song_test::Song;
using song_test::SongBytes;

TEST(Song, KeepsTheLimitsAndItsOwnRules) {
  EXPECT_EQ(s3m::CheckModule(Song()), "");
  EXPECT_EQ(song::CheckSongRules(Song()), "");
  EXPECT_LE(SongBytes().size(), s3m::kMaxModuleBytes);
  // At least eight, because KeepsTheEightBarsDancing reads channels 0 to 7.
  EXPECT_GE(Song().EnabledChannels(), 8);
  EXPECT_LE(Song().EnabledChannels(), 14);  // the card keeps its 44.1 kHz output
}

TEST(Song, ReadsBackAsOurLoaderTakesIt) {
  s3m::Module back;
  std::string error;
  ASSERT_TRUE(s3m::ReadModule(SongBytes(), back, error)) << error;
  // Orders are not compared: the writer adds a filler to an odd count, and the list read back
  // would then differ.
  EXPECT_EQ(back.patterns, Song().patterns);
  EXPECT_EQ(back.instruments, Song().instruments);
}

// A file that cannot be opened gives an empty vector instead of an error, so a caller notices it
// only through its comparison.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

// The content folder's song.s3m is what zorva-song makes of song.txt beside it, on every build.
TEST(Song, TheContentFoldersModuleIsItsText) {
  const std::vector<uint8_t> first = SongBytes();
  // Four results must agree: Song(), the module built here from the text, the file in the content
  // folder and the output of the tool itself.
  EXPECT_EQ(song::BuildSong(song_test::SongText()), Song());
  EXPECT_EQ(first, ReadBytes(ZORVA_SONG_MODULE));
  // The tool's path comes from the environment, so the test fails when it is run without
  // ZORVA_SONG_BINARY set.
  const char* tool = std::getenv("ZORVA_SONG_BINARY");
  ASSERT_NE(tool, nullptr);
  const std::string path = testing::TempDir() + "/song_test.s3m";
  ASSERT_EQ(std::system((std::string(tool) + " " + ZORVA_SONG_TEXT + " " + path).c_str()), 0);
  EXPECT_EQ(ReadBytes(path), first);
  std::remove(path.c_str());
}

// The composition in code, written as text, reads back as itself.
TEST(Song, TheCompositionReadsBackFromItsText) {
  s3m::Module composed = song::ComposeSong();
  const s3m::Module back = song::ModuleFromText(song::SongText(composed));
  // The module read from text has no instruments, so composed drops its own before the comparison,
  // but only after SongText has taken it.
  composed.instruments.clear();
  EXPECT_EQ(back, composed);
}

TEST(SongText, NamesTheLineThatItCannotRead) {
  const std::string head = "name x\nspeed 6\ntempo 125\npans 7 8\norders 0\npattern 0\n";
  std::string rows;
  for (int r = 0; r < 64; ++r) rows += (r < 10 ? "0" : "") + std::to_string(r) + " . .\n";
  // The unspoilt text has to read first; otherwise the errors below could come from the head or
  // the rows themselves.
  EXPECT_NO_THROW(song::ModuleFromText(head + rows));
  const struct {
    std::string text, error;
  } cases[] = {
      {head + "00 . C-9@01\n", "line 7: score token \"C-9@01\": octave outside 0..7"},
      {head + "00 .\n", "line 7: 1 tokens for 2 channels"},
      {head + "01 . .\n", "line 7: row 0 comes here"},
      {head + "00 . .\n", "line 7: the last pattern has 1 rows, not 64"},
      {"speed 0\n", "line 1: \"0\" is not a number from 1 to 255"},
      {head + rows + "pattern 2\n", "line 71: patterns come in order: this one is pattern 1"},
      {"pans 7 8\npattern 0\n" + rows, "no order list"},
      {"volume 3\n", "line 1: \"volume\" is no key and no row of a pattern"},
  };
  for (const auto& c : cases) {
    try {
      song::ModuleFromText(c.text);
      ADD_FAILURE() << "read: " << c.error;
    } catch (const std::invalid_argument& e) {
      // Only a part of the message is compared. An exception of another type is not caught here
      // and fails the test.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

TEST(Song, LoadsInLibopenmptWithoutWarnings) {
  const std::vector<uint8_t> bytes = SongBytes();
  std::ostringstream log;
  openmpt::module mod(bytes, log);
  EXPECT_EQ(log.str(), "");
  EXPECT_EQ(mod.get_num_channels(), Song().EnabledChannels());
  // Adding both counts keeps the check independent of which of the two lists libopenmpt puts the
  // samples in.
  EXPECT_EQ(mod.get_num_instruments() + mod.get_num_samples(), Song().instruments.size());
  EXPECT_GT(mod.get_duration_seconds(), 150);
}

TEST(Song, LoadsInLibxmpWithItsPatternsAndSamples) {
  const std::vector<uint8_t> bytes = SongBytes();
  xmp_context xmp = xmp_create_context();
  ASSERT_EQ(xmp_load_module_from_memory(xmp, bytes.data(), static_cast<long>(bytes.size())), 0);
  xmp_module_info info;
  xmp_get_module_info(xmp, &info);
  // info.mod points at data the context owns, so the counts are read before the module is released
  // and the context freed.
  EXPECT_EQ(info.mod->chn, Song().EnabledChannels());
  EXPECT_EQ(info.mod->pat, static_cast<int>(Song().patterns.size()));
  EXPECT_EQ(info.mod->smp, static_cast<int>(Song().instruments.size()));
  EXPECT_EQ(info.mod->len, static_cast<int>(Song().orders.size()));
  xmp_release_module(xmp);
  xmp_free_context(xmp);
}

TEST(Song, ItsEventsFallOnTheShowsSongWaits) {
  struct Expected {
    int order, row;
  };
  // The order and row each event falls on, with rows counted from 0. All four lie in orders 0 to
  // 2, before the main section starts at order 3.
  const Expected expected[] = {{0, 30}, {1, 48}, {2, 30}, {2, 59}};
  const std::vector<song::SyncEvent> events = song::PlanSync(Song(), ShowFrames());
  ASSERT_EQ(events.size(), 4u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].playedOrder, expected[i].order) << events[i].scene;
    EXPECT_EQ(events[i].playedRow, expected[i].row) << events[i].scene;
    // Each scene gets its wait in well before its event, set-up time allowed.
    EXPECT_GE(events[i].margin(), 1.0) << events[i].scene;
  }
}

TEST(Song, LoopsIntoItsMainSectionOfTwoToFourMinutes) {
  // The walk of 64 * 70 = 4480 rows has to reach the start of order 3 twice, as the section's
  // length is the time between the two starts.
  const std::vector<song::RowStart> rows = song::WalkSong(Song(), 64 * 70);
  std::vector<double> mainStarts;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].order == 3 && rows[i].row == 0) mainStarts.push_back(rows[i].seconds);
    if (!mainStarts.empty()) {
      EXPECT_GE(rows[i].order, 3) << "the intro plays again";
    }
  }
  ASSERT_GE(mainStarts.size(), 2u);
  const double length = mainStarts[1] - mainStarts[0];
  EXPECT_GE(length, 120);
  EXPECT_LE(length, 240);
}

TEST(Song, KeepsTheEightBarsDancing) {
  // In the main section every bar's channel names an instrument in most bars of 16 rows.
  std::vector<int> active(8, 0);
  int bars = 0;
  for (size_t o = 3; o < Song().orders.size(); ++o) {
    // Orders from 3 on are used directly as pattern indexes, so they must not hold a marker such
    // as 254 or 255.
    const s3m::Pattern& p = Song().patterns[Song().orders[o]];
    for (int bar = 0; bar < 4; ++bar, ++bars)
      for (int c = 0; c < 8; ++c) {
        bool named = false;
        for (int r = bar * 16; r < bar * 16 + 16; ++r) named |= p.at(r, c).instrument != 0;
        active[c] += named;
      }
  }
  // Half the bars are enough: with 40 bars, 20 pass. A bar counts once per channel, however many
  // of its cells name an instrument.
  for (int c = 0; c < 8; ++c) EXPECT_GE(active[c] * 2, bars) << "channel " << c;
}

TEST(Song, UsesThePlayersEffects) {
  std::set<std::string> used;
  for (const s3m::Pattern& p : Song().patterns)
    for (const auto& row : p.rows)
      for (const s3m::Cell& c : row) {
        if (!c.HasCommand()) continue;
        // Commands are numbered from 1 for 'A'. S is split further by its parameter's high nibble:
        // command 19 with 0xB2 becomes "SB".
        std::string name(1, static_cast<char>('A' + c.command - 1));
        if (name == "S") name += static_cast<char>("0123456789ABCDEF"[c.info >> 4]);
        used.insert(name);
      }
  for (const char* effect : {"U", "G", "J", "D", "F", "Q", "SB", "B"})
    EXPECT_TRUE(used.count(effect)) << effect;
}

}  // namespace

namespace {

// Periods of C to B, indexed by a note's low nibble. Times 16 and shifted right by the octave,
// they give the note's period, 1712 for C-4.
constexpr uint32_t kPeriods[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                   1208, 1140, 1076, 1016, 960,  907};

// The step the period table asks for, before any rounding.
double TableRatio(uint8_t note, uint32_t c2Speed) {
  // For C-4 at a C2 speed of 8363 the period is 1712, and 14317456 / 1712 = 8363 Hz, a step of
  // 0.18964 at 44100 Hz. The octave shift drops bits, but CardRatio shifts the same way, so that
  // loss does not count as detuning.
  const double period = ((kPeriods[note & 15] * 16) >> (note >> 4)) * 8363.0 / c2Speed;
  return 14317456.0 / period / 44100;
}

// The step our player gives a note on the card: the integer period (limited to the instrument's
// range), the playback step, the frequency register (step >> 6) and the card's 9 fraction bits.
double CardRatio(uint8_t note, uint32_t c2Speed) {
  uint32_t p = ((kPeriods[note & 15] * 16) >> (note >> 4)) * 8363u / c2Speed;
  // The limits are the table's ends, B-7 with 907 * 16 >> 7 = 113 and C-0 with 1712 * 16 = 27392,
  // scaled by the C2 speed like the period itself.
  p = std::clamp(p, 113u * 8363 / c2Speed, 27392u * 8363 / c2Speed);
  // The constant is 14317456 * 65536, so step has 16 fraction bits, and it needs 64-bit
  // arithmetic. For C-4 at 8363, step is 12428, the register 194 and the result 97 / 512 =
  // 0.18945, about 1.7 cents flat.
  const uint64_t step = 938308796416ull / (uint64_t{p} * 44100);
  const uint16_t frequency = static_cast<uint16_t>(step >> 6);
  return (frequency >> 1) / 512.0;
}

// Counts in semitones and packs the sum again, so that a carry goes into the octave: 0x4A raised
// by 7 is 65, or 0x55, where adding to the byte would give 0x51.
uint8_t Raise(uint8_t note, int semitones) {
  const int n = (note >> 4) * 12 + (note & 15) + semitones;
  return static_cast<uint8_t>((n / 12) << 4 | n % 12);
}

TEST(Song, ItsNotesStayInTuneOnTheCard) {
  const std::set<int> tuned = {song::kBass,      song::kLead, song::kPluck, song::kStabMinor,
                               song::kStabMajor, song::kPad,  song::kBell};
  double worst = 0;
  for (const s3m::Pattern& p : Song().patterns)
    for (const auto& row : p.rows)
      for (const s3m::Cell& c : row) {
        // Skips note-offs, cells without a note, and instruments outside tuned, which includes 0
        // where a cell names none.
        if (c.note >= s3m::kNoteOff || !tuned.count(c.instrument)) continue;
        const uint32_t c2 = Song().instruments[c.instrument - 1].c2Speed;
        std::vector<uint8_t> notes = {c.note};
        // J alternates the note with two raised ones, whose distances are the parameter's nibbles,
        // so all three are checked: J37 on C-4 adds 0x43 and 0x47.
        if (c.command == s3m::Command('J'))
          notes.insert(notes.end(), {Raise(c.note, c.info >> 4), Raise(c.note, c.info & 15)});
        for (uint8_t n : notes) {
          const double cents = 1200 * std::log2(CardRatio(n, c2) / TableRatio(n, c2));
          worst = std::max(worst, std::fabs(cents));
          EXPECT_LT(std::fabs(cents), 4.0)
              << "instrument " << int(c.instrument) << " note " << std::hex << int(n);
        }
      }
  // Puts the largest deviation into the test report, so the room left under 4 cents can be seen
  // while the test still passes.
  RecordProperty("worst_cents", std::to_string(worst));
}

}  // namespace

/*
 * Makes the lines of the song's parts out of chords, rhythms and note text. Most functions return
 * a line for the caller to place in a pattern; Pads, PadChord and Swell write to the three pad
 * channels of a builder themselves. Bass, Stabs and Arpeggio give each chord one bar and refuse a
 * riff or rhythm that isn't 16 rows long. Echo and Harmony work from a finished lead line.
 */
#include "tools/song/score/parts.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tools/song/instruments.h"
#include "tools/song/score/channels.h"

namespace score {
namespace {

using song::Instrument;

constexpr uint8_t kVibrato = 0x58;  // fine vibrato: speed 5, depth 8

int Pitch(uint8_t note) {
  return (note >> 4) * 12 + (note & 15);
}
uint8_t FromPitch(int pitch) {
  return s3m::Note(pitch / 12, pitch % 12);
}

std::string_view BarOf(std::string_view rhythm) {
  if (std::count_if(rhythm.begin(), rhythm.end(), [](char c) { return c != ' '; }) != kBarRows)
    throw std::invalid_argument("score: a one-bar rhythm needs 16 rows: " + std::string(rhythm));
  return rhythm;
}

}  // namespace

Line Drums(std::string_view grid) {
  using song::kClap, song::kCrash, song::kHatClosed, song::kHatOpen, song::kKick, song::kSnare,
      song::kTom;
  static const std::vector<Hit> kKit = {
      {'k', kKick},
      {'b', kKick, 64, s3m::Note(3, 9)},
      {'s', kSnare},
      {'g', kSnare, 18},
      {'c', kClap},
      {'h', kHatClosed},
      {'j', kHatClosed, 20},
      {'o', kHatOpen},
      {'x', kCrash},
      {'t', kTom, s3m::kNoVolume, s3m::Note(4, 2)},
      {'m', kTom, s3m::kNoVolume, s3m::Note(3, 9)},
      {'l', kTom, s3m::kNoVolume, s3m::Note(3, 4)},
      {'1', kSnare, 12},
      {'2', kSnare, 18},
      {'3', kSnare, 24},
      {'4', kSnare, 30},
      {'5', kSnare, 36},
      {'6', kSnare, 42},
      {'7', kSnare, 48},
      {'8', kSnare, 56},
      {'9', kSnare, 64},
  };
  return Grid(grid, kKit);
}

Line Lead(std::string_view text) {
  std::string expanded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '~') {
      expanded += text[i];
      continue;
    }
    // On its own the mark becomes an empty row with the effect, .:U58; right behind a note it
    // joins that token, as in A-5:U58. After a bar line it needs a space to count as alone.
    const bool alone = i == 0 || text[i - 1] == ' ';
    expanded += alone ? ".:U58" : ":U58";
  }
  static_assert(kVibrato == 0x58);
  return Parse(expanded);
}

Line Bass(const Progression& chords, std::string_view riffOnA) {
  const Line riff = Parse(riffOnA);
  if (riff.size() != kBarRows) throw std::invalid_argument("score: a bass riff is one bar");
  Line out;
  for (const Chord& c : chords) {
    // For F, 41 - 45 moves the riff down 4: A-3, A-4 and E-4 become F-3, F-4 and C-4.
    const Line bar = Transpose(riff, Pitch(c.bass) - Pitch(s3m::Note(3, 9)));
    out.insert(out.end(), bar.begin(), bar.end());
  }
  return out;
}

Line Stabs(const Progression& chords, std::string_view rhythm, uint8_t volume) {
  Line out;
  for (const Chord& c : chords)
    for (char r : BarOf(rhythm)) {
      if (r == ' ') continue;
      s3m::Cell cell;
      if (r == 'x' || r == 'X') {
        cell.note = c.stab;
        cell.instrument = c.minor ? song::kStabMinor : song::kStabMajor;
        cell.volume = r == 'X' ? std::min(64, volume + 12) : volume;
      }
      out.push_back(cell);
    }
  return out;
}

Line Arpeggio(const Progression& chords, std::string_view rhythm, uint8_t volume) {
  Line out;
  for (const Chord& c : chords)
    for (char r : BarOf(rhythm)) {
      if (r == ' ') continue;
      s3m::Cell cell;
      if (r == 'x') {
        cell.note = c.arp;
        cell.instrument = song::kPluck;
        cell.volume = volume;
        cell.command = s3m::Command('J');
        // J plays the note and the notes x and y semitones above it in turn: 3 and 7 make a minor
        // chord, 4 and 7 a major one.
        cell.info = c.minor ? 0x37 : 0x47;
      }
      out.push_back(cell);
    }
  return out;
}

void Pads(PatternBuilder& p, const Progression& chords, uint8_t volume) {
  for (int bar = 0; bar < static_cast<int>(chords.size()); ++bar)
    PadChord(p, bar * kBarRows, chords[bar], volume);
}

Line Echo(const Line& lead, int rows, uint8_t volume, int room) {
  Line out(rows);
  for (const s3m::Cell& c : lead) {
    // Rows pushed past room are dropped: with 32 rows of lead, a delay of 3 and a room of 32, the
    // last 3 go. The test is for equality, so rows must not exceed room.
    if (static_cast<int>(out.size()) == room) break;
    s3m::Cell e = c;
    if (e.note < s3m::kNoteOff) e.volume = volume;
    out.push_back(e);
  }
  return out;
}

Line Harmony(const Line& lead, int steps, uint8_t volume) {
  auto inScale = [](int pitch) {
    const int s = pitch % 12;
    return s == 9 || s == 11 || s == 0 || s == 2 || s == 4 || s == 5 || s == 7;  // A B C D E F G
  };
  Line out;
  for (const s3m::Cell& c : lead) {
    s3m::Cell h;
    if (c.note < s3m::kNoteOff) {
      int target = Pitch(c.note);
      if (!inScale(target)) throw std::invalid_argument("score: harmony of a note outside A minor");
      // One scale step moves at least a semitone and then on to the next scale note, so two steps
      // down from E give C, 4 semitones, and from C give A, 3 semitones.
      for (int i = 0; i < std::abs(steps); ++i) do
          target += steps < 0 ? -1 : 1;
        while (!inScale(target));
      h.note = FromPitch(target);
      h.instrument = song::kBell;
      h.volume = volume;
    }
    out.push_back(h);
  }
  return out;
}

}  // namespace score

namespace score {

Line Riser(int rows, uint8_t fromVolume, uint8_t toVolume) {
  Line out(rows);
  for (int i = 0; i < rows; ++i) {
    if (i == 0) {
      out[i].note = s3m::Note(3, 0);
      out[i].instrument = song::kNoise;
    }
    // The last row reaches toVolume exactly: 8 to 36 over 16 rows gives 9 in row 1 and 36 in row
    // 15. The max keeps a single row from dividing by zero.
    out[i].volume =
        static_cast<uint8_t>(fromVolume + (toVolume - fromVolume) * i / std::max(1, rows - 1));
    out[i].command = s3m::Command('F');
    out[i].info = 0x02;
  }
  return out;
}

// DxF is a fine slide, up by x once a row: 14 rows of 2 lift a pad from 12 to 40. perRow must be
// at least 1, as 0 would give D0F, the release.
void Swell(PatternBuilder& p, int fromRow, int rows, int perRow) {
  for (int voice = 0; voice < 3; ++voice)
    for (int r = fromRow; r < fromRow + rows; ++r)
      p.Effect(kPad1Ch + voice, r, 'D', static_cast<uint8_t>(perRow << 4 | 0x0F));
}

}  // namespace score

namespace score {

Line One(uint8_t note, uint8_t instrument, uint8_t volume) {
  s3m::Cell cell;
  cell.note = note;
  cell.instrument = instrument;
  cell.volume = volume;
  return {cell};
}

void PadChord(PatternBuilder& p, int row, const Chord& chord, uint8_t volume) {
  // The voices go to kPad1Ch and the two channels after it, so the three pad channels must stay
  // neighbours in the enum.
  for (int voice = 0; voice < 3; ++voice)
    p.Put(kPad1Ch + voice, row, song::kPad, One(chord.pad[voice], song::kPad, volume));
}

}  // namespace score

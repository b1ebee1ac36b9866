// The parts the patterns are made of: drum grids, bass riffs, stabs, arpeggios and pads that
// follow a progression, and the lead's echo and harmony.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/song/score/chords.h"
#include "tools/song/score/notation.h"
#include "tools/song/score/pattern_builder.h"

namespace score {

// The drum kit's symbols:
//   k kick               b boom (the kick lower and longer)
//   s snare              g ghost snare            c clap
//   h closed hat         j soft closed hat        o open hat      x crash
//   t m l toms (high, mid, low)                   1..9 snare at rising volume, for rolls
Line Drums(std::string_view grid);

// The lead's notation with its vibrato: "~" (alone or after a note) is a fine vibrato.
Line Lead(std::string_view text);

// A one-bar riff written on A (A-3 is the bass's low A), played on each bar's chord root.
Line Bass(const Progression& chords, std::string_view riffOnA);

// Chord stabs on the rows marked 'x' (accented 'X') of a one-bar rhythm.
Line Stabs(const Progression& chords, std::string_view rhythm, uint8_t volume);

// Arpeggios (minor or major triad) restarted on the rows marked 'x' of a one-bar rhythm.
Line Arpeggio(const Progression& chords, std::string_view rhythm, uint8_t volume);

// Each bar's chord held on the three pad channels.
void Pads(PatternBuilder& p, const Progression& chords, uint8_t volume);

// The line later by `rows`, softer, cut after `room` rows (the rest of the pattern).
Line Echo(const Line& lead, int rows, uint8_t volume, int room = s3m::kRows);

// The line moved along the A minor scale by `steps` (−2: a third below).
Line Harmony(const Line& lead, int steps, uint8_t volume);

}  // namespace score

namespace score {

// Band noise rising in pitch and volume over `rows` rows (a pitch slide up on every row).
Line Riser(int rows, uint8_t fromVolume, uint8_t toVolume);

// The pads swell: a fine volume slide up by `perRow` on each of `rows` rows.
void Swell(PatternBuilder& p, int fromRow, int rows, int perRow);

}  // namespace score

namespace score {

// One note, as a line of one row.
Line One(uint8_t note, uint8_t instrument, uint8_t volume = s3m::kNoVolume);

// One chord on the three pad channels at a row.
void PadChord(PatternBuilder& p, int row, const Chord& chord, uint8_t volume);

}  // namespace score

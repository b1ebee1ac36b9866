// Pitches of the tuned samples. C of octave 4 plays at the instrument's C2 speed, so a sample
// rendered at rate R with its fundamental at f plays in tune with C2 speed R x C4 / f.
#pragma once

#include <cmath>
#include <cstdint>

namespace song {

inline constexpr double kC4Hz = 261.6255653;

// Frequency of a note, octave 4 holding middle C; A of octave 4 is 440 Hz.
inline double NoteHz(int octave, int semitone) {
  return kC4Hz * std::pow(2.0, (octave - 4) + semitone / 12.0);
}

inline uint32_t C2SpeedFor(double rate, double fundamentalHz) {
  return static_cast<uint32_t>(std::lround(rate * kC4Hz / fundamentalHz));
}

// A loop of `cycles` whole cycles of hz at the rate: the samples it takes, rounded (the more
// cycles, the closer the loop's pitch comes to hz).
inline int LoopLength(double rate, double hz, int cycles) {
  return static_cast<int>(std::lround(cycles * rate / hz));
}

// The C2 speeds of the tuned samples. A note's pitch on the card is rounded twice: the player's
// period is an integer, and the card's step keeps 9 fraction bits. Each speed here puts the notes
// the score gives its instrument within 2.5 cents of the period table's pitch after both
// roundings; a speed picked at random can be 10 cents out at the ends of a range.
inline constexpr uint32_t kBassC2 = 27307;  // C-4 plays C of octave 2
inline constexpr uint32_t kLeadC2 = 14011;
inline constexpr uint32_t kPluckC2 = 13647;
inline constexpr uint32_t kStabMinorC2 = 34657;
inline constexpr uint32_t kStabMajorC2 = 36700;
inline constexpr uint32_t kPadC2 = 27294;
inline constexpr uint32_t kBellC2 = 8661;

}  // namespace song

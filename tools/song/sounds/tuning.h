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

}  // namespace song

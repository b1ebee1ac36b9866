// What the player in the card's interrupt shares with the show in the foreground. Each value is
// read and written whole (one 16- or 32-bit access), so no lock is needed.
#pragma once

#include <stdint.h>

struct SongPositionState {
  uint16_t order;  // index into the order list of the pattern that plays
  uint16_t row;    // the next row to be read: r + 1 while row r sounds
};

inline constexpr uint16_t kChannelLimit = 32;

extern volatile SongPositionState SongPosition;
// Raised by the player when a cell names an instrument; drawn and lowered by the 3D bars.
extern volatile int32_t BarLevels[kChannelLimit];
// The player's volume ceiling; the end picture lowers it to fade the music out.
inline constexpr uint8_t kFullGlobalVolume = 63;
extern volatile uint8_t GlobalVolume;

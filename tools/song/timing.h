// When each row of the song starts, following our player's row sequencer: rows wrap after 63,
// breaks, jumps, pattern loops and pattern delays act at the next row start, markers are skipped,
// and a tick lasts as long as the card's timer 2 runs at the tempo (a whole number of 320 us
// steps). The show's song waits are timed against this.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/s3m/module.h"

namespace song {

struct RowStart {
  int order;
  int row;         // the pattern row that starts to sound; the player's row counter reads row + 1
  double seconds;  // from the first tick
};

// The first `rows` rows that play.
std::vector<RowStart> WalkSong(const s3m::Module& module, size_t rows);

// One tick at the tempo, in seconds, as the card's timer gives it.
double TickSeconds(int tempo);

}  // namespace song

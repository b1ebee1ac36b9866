// Our player on the emulated PC with its GF1, traced from the bus: the tick starts at the card's
// status read in the interrupt handler, a voice restarts where its position is written.
#pragma once

#include <vector>

#include "player_compare/song_trace.h"

namespace compare {

SongTrace TraceOurs(const std::vector<char>& song, double seconds);

}  // namespace compare

// The reference players. libxmp tick by tick: rows, notes and each channel's period, volume and
// sample position from its frame info. libopenmpt, which tells none of these: rows from the
// sample on which each starts, and each channel's level, pitch and place in the sample from
// renders of the channel alone with its samples replaced by probes (a constant, and a ramp whose
// value is its own position). Both render every channel alone for the row-by-row listening.
#pragma once

#include <vector>

#include "player_compare/song_trace.h"

namespace compare {

SongTrace TraceXmp(const std::vector<char>& song, double seconds);
SongTrace TraceOpenMpt(const std::vector<char>& song, double seconds);

}  // namespace compare

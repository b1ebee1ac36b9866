// The reference players: libxmp tick by tick (rows and notes), libopenmpt sample by sample
// (rows only: it tells nothing about notes).
#pragma once

#include <vector>

#include "player_compare/song_trace.h"

namespace compare {

SongTrace TraceXmp(const std::vector<char>& song, double seconds);
SongTrace TraceOpenMpt(const std::vector<char>& song, double seconds);

}  // namespace compare

// Level and pitch of a channel's own audio, row by row.
#pragma once

#include <cstddef>
#include <vector>

#include "player_compare/song_trace.h"

namespace compare {

// The level and a pitch estimate of n mono samples at rate Hz.
RowSound Listen(const float* samples, size_t n, double rate);

// Fills channel c's RowSound on every row start of the trace from the channel's audio alone,
// where tick t begins at frame tickFrames[t] (one more entry marks the end).
void ListenRows(SongTrace& trace, int c, const std::vector<float>& audio, double rate,
                const std::vector<size_t>& tickFrames);

}  // namespace compare

// How long two players take to render a song: ours (the module player on the emulated PC with
// its GF1: the player's ticks in the card's timer interrupt, every register write on the bus, the
// card's voices mixed at its own rate) and libopenmpt with linear interpolation at 44,100 Hz.
// Shared by player_speed and zorva-bench.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct SongRender {
  double seconds = 0;     // of the song rendered
  double cpuSeconds = 0;  // this thread's processor time it took
  uint64_t frames = 0;    // output frames
  double rate = 0;        // their rate
  int voices = 0;         // the card's active voices (ours)
  double RealTime() const { return cpuSeconds > 0 ? seconds / cpuSeconds : 0; }
};

// song is an S3M module or a data file that starts with one. Empty on failure, with error set.
SongRender RenderOnTheCard(const std::vector<char>& song, double seconds, std::string* error);
SongRender RenderWithOpenMpt(const std::vector<char>& song, double seconds, std::string* error);

// This thread's processor time in seconds.
double ThreadSeconds();

}  // namespace bench

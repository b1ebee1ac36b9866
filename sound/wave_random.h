// The pseudo-random choice of the random waveform: a generator of its own whose state starts
// the same on every run.
#pragma once

#include <stdint.h>

struct WaveSeedState {
  uint16_t low = 18514;
  uint16_t high = 42064;
};
extern WaveSeedState WaveSeed;

// 0 .. range - 1 (0 when range is 0).
uint16_t WaveRandom(uint16_t range);

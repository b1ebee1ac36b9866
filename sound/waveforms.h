// The vibrato and tremolo waveforms: 64 signed entries each, numbered 0 (sine), 1 (ramp) and
// 2 (flat).
#pragma once

#include <stdint.h>

inline constexpr int kWaveLength = 64;
extern const int8_t SineWave[kWaveLength];
extern const int8_t RampWave[kWaveLength];
extern const int8_t FlatWave[kWaveLength];

// A channel refers to its waveforms by their numbers: entry 0 is SineWave.
inline constexpr uint8_t kSineWave = 0, kRampWave = 1, kFlatWave = 2;
extern const int8_t* const Waveforms[3];

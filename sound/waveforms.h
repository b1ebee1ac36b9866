// The vibrato and tremolo waveforms: 64 signed entries each, numbered 0 (sine), 1 (ramp) and
// 2 (flat).
#pragma once

#include <stdint.h>

inline constexpr int kWaveLength = 64;
extern const int8_t SineWave[kWaveLength];
extern const int8_t RampWave[kWaveLength];
extern const int8_t FlatWave[kWaveLength];

// A channel's waveform, kept as its number (one byte where a pointer would take four): read
// through it like the table it names.
class WaveRef {
 public:
  constexpr WaveRef() = default;  // the sine, as every channel starts
  WaveRef(const int8_t* table) : number_(table == RampWave ? 1 : table == FlatWave ? 2 : 0) {}

  const int8_t* Table() const {
    return number_ == 1 ? RampWave : number_ == 2 ? FlatWave : SineWave;
  }
  int8_t operator[](uint8_t i) const { return Table()[i]; }
  bool operator==(const int8_t* table) const { return Table() == table; }

 private:
  uint8_t number_ = 0;
};

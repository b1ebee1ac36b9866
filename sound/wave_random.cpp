#include "sound/wave_random.h"

constinit WaveSeedState WaveSeed;

uint16_t WaveRandom(uint16_t range) {
  const uint32_t low = WaveSeed.low;
  const uint32_t product = low * 53221u;
  // Products that pass 32 bits wrap: only the low 16 bits of the sum are kept anyway.
  const uint32_t newLow = product & 0xFFFF;
  const uint32_t newHigh =
      (1029u * ((product >> 16) + 2056u * low) + 1028u * WaveSeed.high) & 0xFFFF;
  const uint32_t seed = ((newHigh << 16) | newLow) + 1;
  WaveSeed.low = uint16_t(seed);
  WaveSeed.high = uint16_t(seed >> 16);
  return range == 0 ? 0 : uint16_t(WaveSeed.high % range);
}

// What our module loader and the data file can take. A module outside these limits is refused
// by the writer, and by the data-file builder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/shared_constants.h"

namespace s3m {

// The module sits at offset 0 of zorva.dat and must end before the reveal picture.
inline constexpr size_t kMaxModuleBytes = datafile::kModuleBytes;
// Every sample passes through the loader's 64 KB buffer.
inline constexpr size_t kMaxSampleBytes = player::kLongestSample;
// The loader's tables have room for 255 entries each.
inline constexpr size_t kMaxOrders = player::kMaxOrders;
inline constexpr size_t kMaxInstruments = player::kMaxInstruments;
inline constexpr size_t kMaxPatterns = player::kMaxPatterns;
// Order entries from 101 up are markers to our row sequencer, so patterns above 100 cannot play.
inline constexpr uint8_t kFirstMarker = player::kFirstMarker;
// The player's period for octave 0 (27392 x 8363 / C2 speed) must fit in 16 bits.
inline constexpr uint32_t kMinC2Speed = 3496;
inline constexpr uint32_t kMaxC2Speed = 65535;

}  // namespace s3m

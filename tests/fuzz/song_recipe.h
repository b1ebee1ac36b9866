// A recipe for a song: the fuzzer's bytes, read as the choices that make a well-formed S3M
// module (1 to 32 channels, up to 255 orders, up to 99 instruments with their samples, patterns
// of every command and parameter), and the song as the checks see it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/module.h"

namespace fuzz {

struct SongSample {
  bool present = true;  // a parapointer to a header; false: the format's "no instrument here"
  uint8_t type = 1;     // 1 = a sample instrument
  std::vector<uint8_t> data;
  uint32_t loopBegin = 0;
  uint32_t loopEnd = 0;
  uint8_t flags = 0;
};

struct Song {
  int channels = 1;  // enabled in the header
  uint8_t initialSpeed = 6;
  std::vector<uint8_t> orders;
  std::vector<SongSample> instruments;
  // Every pattern's 64 rows of 32 cells, as the loader stores them.
  std::vector<std::array<std::array<PatternCell, 32>, 64>> patterns;
  // The time between two ticks of the player, in microseconds.
  uint32_t tickMicroseconds = 500;
  std::vector<uint8_t> file;  // the module as it lies at the start of zorva.dat
};

// Reads the recipe; bytes past the end of the input read as zero.
Song SongFromRecipe(const uint8_t* data, size_t size);

}  // namespace fuzz

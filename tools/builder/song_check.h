// The content folder's song: an S3M module checked against everything our loader and player need.
// What our player would play otherwise than Scream Tracker 3 is converted where the conversion
// is exact and plain (16-bit or stereo samples to 8-bit mono, signed samples to unsigned, the
// enabled channels moved up to come first with their pans, a loop end past its sample to the
// sample's end), and refused with the reason where it is not (AdLib instruments and channels,
// packed samples, the header's Amiga limits and fast volume slides).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/s3m/module.h"

namespace builder {

struct CheckedSong {
  std::vector<uint8_t> bytes;  // the module as the data file takes it
  s3m::Module module;          // the same as our loader reads it
};

// Each problem and each conversion adds a message that starts with the file's name.
std::optional<CheckedSong> CheckSong(const std::vector<uint8_t>& file,
                                     std::vector<std::string>* problems,
                                     std::vector<std::string>* notes);

}  // namespace builder

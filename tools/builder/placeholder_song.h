// A short S3M of our own that stands in for the show's song until the song lands: four channels,
// one synthesised instrument, four orders of a slow arpeggio, so every song wait of the show is
// reached.
#pragma once

#include <cstdint>
#include <vector>

namespace builder {

std::vector<uint8_t> PlaceholderSong();

}  // namespace builder

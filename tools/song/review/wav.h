// A plain 16-bit PCM WAV writer for the review renders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace review {

// Interleaved samples; false when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate);

}  // namespace review

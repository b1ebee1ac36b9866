// PNG files of frames, through libpng.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

// Writes 8-bit RGB pixels; returns false on any failure.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<uint8_t>& rgb);

}  // namespace app

// 8-bit single-plane run-length PCX files of an exact length, as wide as the screen, with the
// 256-colour palette in their last 768 bytes (services/shared_constants.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/shared_constants.h"
#include "tools/builder/image.h"

namespace builder {

// A PCX block's room for run data: the header before it, the marker byte and the palette after
// it.
inline constexpr size_t PcxRunRoom(size_t blockBytes) {
  return blockBytes - pcx::kHeaderBytes - 1 - kPaletteBytes;
}

// Run data of a picture, line by line; runs never cross a line, and every byte of 0xC0 or above
// goes into a run so that any PCX reader agrees with the show's decoder.
std::vector<uint8_t> EncodePcxRuns(const Picture& picture);

// The whole file, exactly `length` bytes: header, run data, zero filler, the 0x0C marker and the
// palette (6-bit components written as 8-bit). Fails when the run data does not fit.
struct PcxResult {
  std::vector<uint8_t> bytes;
  std::string error;
};
PcxResult EncodePcx(const char* block, const Picture& picture, const Palette& palette,
                    size_t length);

// The show's decoding: runs from byte 128 until `size` bytes are written (a last run may pass it),
// palette from the last 768 bytes shifted down to 6 bits. Reads past the input give 0.
Picture DecodePcx(const std::vector<uint8_t>& file, uint16_t height, Palette* palette,
                  size_t* runBytes = nullptr);

}  // namespace builder

// PCX pictures: 8-bit, one plane, run-length coded rows of exactly 320 bytes, the 256-colour
// palette in the file's last 768 bytes.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

inline constexpr uint32_t kBandPictureBytes = 64000;   // 320 x 200
inline constexpr uint32_t kFullPictureBytes = 128000;  // 320 x 400

// Decodes the PCX file of length bytes at input into a new buffer of size bytes (and the room for
// a last run's overshoot), puts its palette into TargetPalette and frees the input buffer.
// False, with nothing decoded and the input kept, when the output buffer cannot be had.
bool DecodePcx(hw::FarPtr input, uint16_t length, uint32_t size, hw::FarPtr* picture);

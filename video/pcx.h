// PCX pictures: 8-bit, one plane, run-length coded rows of exactly 320 bytes, the 256-colour
// palette in the file's last 768 bytes.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "services/shared_constants.h"

inline constexpr uint32_t kBandPictureBytes = uint32_t(kScreenWidth) * mainscene::kBandPictureRows;
inline constexpr uint32_t kFullPictureBytes = uint32_t(kScreenWidth) * kScreenHeight;

// Decodes the PCX file of length bytes at input into a new buffer of size bytes (and the room for
// a last run's overshoot), puts its palette into TargetPalette and frees the input buffer.
// False, with nothing decoded and the input kept, when the output buffer cannot be had.
bool DecodePcx(hw::FarPtr input, uint16_t length, uint32_t size, hw::FarPtr* picture);

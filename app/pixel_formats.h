// The recorder's frames in the layouts its encoders take, converted here so that ffmpeg only
// encodes: 4:2:0 YCbCr in BT.709's limited range for H.264, planar G, B, R for FFV1. Integer
// arithmetic: the same pictures give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

// width and height even; out gets width * height * 3 / 2 bytes: the Y plane, then Cb, then Cr.
void RgbToYuv420(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>* out);
// out gets the G plane, then B, then R.
void RgbToGbrPlanes(const std::vector<uint8_t>& rgb, int width, int height,
                    std::vector<uint8_t>* out);

}  // namespace app

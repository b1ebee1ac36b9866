// Where the data file's blocks lie and what their readers take from them. The offsets are the
// program's own (control/datafile.h); the rest follows from how each reader works.
#pragma once

#include <cstddef>
#include <cstdint>

#include "control/datafile.h"

namespace builder::layout {

using namespace datafile;

inline constexpr uint32_t kRevealBlockBytes = kFont - kRevealPicture;
inline constexpr uint32_t kQuarterBlockBytes = kZoomPicture - kQuarterPictures;
inline constexpr uint32_t kZoomBlockBytes = kCurtainPicture - kZoomPicture;
inline constexpr uint32_t kLargestZoomLength = kZoomBlockBytes - 5;  // S

// Pixels each raw picture may hold.
inline constexpr uint32_t kRevealPixels = kRevealPictureBytes - kHalfPaletteBytes - 8;
inline constexpr uint32_t kCurtainPixels = kCurtainPictureBytes - 5;
inline constexpr uint32_t ZoomPixels(uint32_t s) {
  return s + 1 - kPaletteBytes - 5;
}
inline constexpr uint16_t kRevealX = 20;     // where the reveal picture is drawn
inline constexpr uint16_t kRevealRow = 301;  // the screen row it shows at
inline constexpr uint16_t kCurtainRow = 250;
inline constexpr uint16_t kQuarterWidth = 160, kQuarterHeight = 100;
inline constexpr uint16_t kLargestWidth = 512;  // W x 128 must stay within 16 bits

// The zoom's last frame, in the scene's own 16-bit arithmetic: 275 frames, the last drawn after
// 274 enlargements.
inline constexpr int kZoomFrames = 275;
struct ZoomFrame {
  int x, y, width, height;
};
constexpr ZoomFrame LastZoomFrame(uint16_t w, uint16_t h) {
  const uint16_t speedX = uint16_t(uint16_t(uint16_t(w * 128) / h) / 16);
  const uint16_t scaleX = uint16_t(128 + (kZoomFrames - 1) * 8 * speedX);
  const uint16_t scaleY = uint16_t(128 + (kZoomFrames - 1) * 64);
  const int width = (scaleX >> 7) > 1 ? scaleX >> 7 : 1;
  const int height = (scaleY >> 7) > 1 ? scaleY >> 7 : 1;
  return {160 - (scaleX >> 8), 120 - (scaleY >> 8), width, height};
}

// A PCX block's room for run data: the 128-byte header before it, the marker byte and the
// palette after it.
inline constexpr size_t PcxRunRoom(size_t blockBytes) {
  return blockBytes - 128 - 1 - kPaletteBytes;
}

// Font: 5 leading bytes, then the records.
inline constexpr uint32_t kFontRecordBytes = kFontBytes - 5;

static_assert(kRevealBlockBytes == kRevealPictureBytes);
static_assert(kQuarterBlockBytes == kQuarterPicturesBytes + kPaletteBytes);
static_assert(kEndPicture + kEndPictureBytes == kMinimumSize);

}  // namespace builder::layout

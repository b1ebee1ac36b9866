// Where the data file's blocks lie and what their readers take from them. The offsets are the
// program's own (services/shared_constants.h); the rest follows from how each reader works.
#pragma once

#include <cstdint>

#include "services/shared_constants.h"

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
inline constexpr uint16_t kQuarterWidth = split::kQuarterWidth,
                          kQuarterHeight = split::kQuarterHeight;
inline constexpr uint16_t kLargestWidth = zoom::kWidestPicture;

// Font: 5 leading bytes, then the records.
inline constexpr uint32_t kFontRecordBytes = kFontBytes - 5;

static_assert(kRevealBlockBytes == kRevealPictureBytes);
static_assert(kQuarterBlockBytes == kQuarterPicturesBytes + kPaletteBytes);
static_assert(kEndPicture + kEndPictureBytes == kMinimumSize);

}  // namespace builder::layout

// Where the data file's blocks lie and what their readers take from them. The offsets are the
// program's own (services/shared_constants.h); the rest follows from how each reader works.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/shared_constants.h"

namespace builder::layout {

using namespace datafile;

inline constexpr uint32_t kRevealBlockBytes = kFont - kRevealPicture;
inline constexpr uint32_t kQuarterBlockBytes = kZoomPicture - kQuarterPictures;
inline constexpr uint32_t kZoomBlockBytes = kCurtainPicture - kZoomPicture;
// The zoom block: its header, then the S + 1 bytes that the scene reads, the palette their last.
inline constexpr uint32_t kLargestZoomLength = kZoomBlockBytes - kZoomHeaderBytes - 1;  // S

// Pixels each raw picture may hold.
inline constexpr uint32_t kRevealPixels =
    kRevealPictureBytes - kHalfPaletteBytes - kRevealLeadBytes - kRawHeaderBytes;
inline constexpr uint32_t kCurtainPixels =
    kCurtainPictureBytes - kPaddedPictureAt - kRawHeaderBytes;
inline constexpr uint32_t ZoomPixels(uint32_t s) {
  return s + 1 - kPaletteBytes - kPaddedPictureAt - kRawHeaderBytes;
}
inline constexpr uint16_t kRevealRow = split::ShownRow(reveal::kY);  // the screen row it shows at

// The zoom's last frame, in the scene's own 16-bit arithmetic: drawn after kFrames - 1
// enlargements.
struct ZoomFrame {
  int x, y, width, height;
};
constexpr ZoomFrame LastZoomFrame(uint16_t w, uint16_t h) {
  const uint16_t scaleX = zoom::ScaleAfter(zoom::kFrames - 1, zoom::SpeedX(w, h));
  const uint16_t scaleY = zoom::ScaleAfter(zoom::kFrames - 1, zoom::kSpeedY);
  return {int16_t(zoom::Edge(zoom::kCentreX, scaleX)), int16_t(zoom::Edge(zoom::kCentreY, scaleY)),
          zoom::Size(scaleX), zoom::Size(scaleY)};
}

// Font: the leading bytes, then the records.
inline constexpr uint32_t kFontRecordBytes = kFontBytes - kFontLeadBytes;

static_assert(kRevealBlockBytes == kRevealPictureBytes);
static_assert(kQuarterBlockBytes == kQuarterPicturesBytes + kPaletteBytes);
static_assert(kEndPicture + kEndPictureBytes == kMinimumSize);

}  // namespace builder::layout

// The composite data file "zorva.dat": one read-only handle shared by every loader, and the
// fixed offsets of its blocks.
#pragma once

#include <stdint.h>

extern uint16_t DataFile;

namespace datafile {

inline constexpr char kName[] = "zorva.dat";

inline constexpr uint32_t kModule = 0;
inline constexpr uint32_t kRevealPicture = 182784;
inline constexpr uint32_t kFont = 193352;
inline constexpr uint32_t kQuarterPictures = 208497;
inline constexpr uint32_t kZoomPicture = 273285;
inline constexpr uint32_t kCurtainPicture = 307654;
inline constexpr uint32_t kTopBand = 319311;
inline constexpr uint32_t kBottomBand = 330228;
inline constexpr uint32_t kEndPicture = 338993;
inline constexpr uint32_t kMinimumSize = 377401;

// Bytes that the readers take from each block.
inline constexpr uint16_t kRevealPictureBytes = 10568;
inline constexpr uint16_t kFontBytes = 14377;
inline constexpr uint16_t kFontBlockBytes = 15145;
inline constexpr uint16_t kQuarterPicturesBytes = 64020;
inline constexpr uint16_t kPaletteBytes = 768;
inline constexpr uint16_t kHalfPaletteBytes = 384;
inline constexpr uint16_t kCurtainHeaderBytes = 4;
inline constexpr uint16_t kCurtainPictureBytes = 10886;
inline constexpr uint16_t kCurtainBlockBytes = 11657;
inline constexpr uint16_t kZoomHeaderBytes = 4;
inline constexpr uint16_t kTopBandBytes = 10917;
inline constexpr uint16_t kBottomBandBytes = 8765;
inline constexpr uint16_t kEndPictureBytes = 38408;

}  // namespace datafile

// Moves the data file's read position to an absolute offset.
void SeekDataFile(uint32_t offset);

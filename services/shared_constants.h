// The values that the programs and the tools must agree on: where the data file's blocks lie and
// what their readers take from them, where and how the scenes show what the data-file builder
// makes, and the memory the DOS program keeps. The system code, the builder with its previews,
// and the tests include this one header. Constants and constant functions only, in the C++ that
// both the freestanding system code and the hosted tools compile.
#pragma once

#include <stdint.h>

// The DOS program's own memory block.
namespace program {
// Start-up shrinks the program's block to this many paragraphs (41,600 bytes: the program segment
// prefix, the image, its data and stacks); the rest of conventional memory is the buffers'.
inline constexpr uint16_t kParagraphs = 2600;
// The free memory the show needs: 538,416 bytes, which with the program's own 41,600 make the
// 580 KB of the message.
inline constexpr uint16_t kNeededFreeParagraphs = 33651;
}  // namespace program

// The show's screen mode: 320 x 400 pixels, 256 colours.
inline constexpr uint16_t kScreenWidth = 320;
inline constexpr uint16_t kScreenHeight = 400;
inline constexpr uint16_t kPaletteBytes = 768;  // 256 entries of red, green and blue, 0-63 each
inline constexpr uint16_t kHalfPaletteBytes = kPaletteBytes / 2;
// Its refresh: 800 x 449 dots of the 25.175 MHz dot clock, some 70.086 frames a second.
namespace refresh {
inline constexpr uint32_t kDots = 800 * 449;
inline constexpr uint32_t kDotClock = 25175000;
}  // namespace refresh

// The composite data file: its name, the fixed offsets of its blocks and what each reader takes.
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
// The module ends before the reveal picture.
inline constexpr uint32_t kModuleBytes = kRevealPicture - kModule;

// Bytes that the readers take from each block.
inline constexpr uint16_t kRevealPictureBytes = 10568;
inline constexpr uint16_t kFontBytes = 14377;
inline constexpr uint16_t kFontBlockBytes = 15145;
inline constexpr uint16_t kQuarterPicturesBytes = 64020;
inline constexpr uint16_t kCurtainHeaderBytes = 4;
inline constexpr uint16_t kCurtainPictureBytes = 10886;
inline constexpr uint16_t kCurtainBlockBytes = 11657;
inline constexpr uint16_t kZoomHeaderBytes = 4;  // the length S, then two bytes not used
inline constexpr uint16_t kTopBandBytes = 10917;
inline constexpr uint16_t kBottomBandBytes = 8765;
inline constexpr uint16_t kEndPictureBytes = 38408;

// Bytes before a block's first picture that no reader looks at.
inline constexpr uint16_t kRevealLeadBytes = 4;
inline constexpr uint16_t kQuarterLeadBytes = 4;
inline constexpr uint16_t kFontLeadBytes = 5;
// The zoom and curtain buffers keep one unused byte before the picture's header.
inline constexpr uint16_t kPaddedPictureAt = 1;
// A raw picture's header: its 16-bit width and height.
inline constexpr uint16_t kRawHeaderBytes = 4;

}  // namespace datafile

// The PCX pictures of the data file: a header the decoder passes over, run-length coded rows
// (a byte above kRunCode repeats the next byte that many times less kRunCode), and the palette
// in the file's last bytes.
namespace pcx {
inline constexpr uint16_t kHeaderBytes = 128;
inline constexpr uint8_t kRunCode = 0xC0;
}  // namespace pcx

// What the song's loader and row sequencer take.
namespace player {
inline constexpr uint16_t kMaxOrders = 255;
inline constexpr uint16_t kMaxInstruments = 255;
inline constexpr uint16_t kMaxPatterns = 255;
inline constexpr uint16_t kRowsPerPattern = 64;
// Order-list entries from this value up are markers that the sequencer skips.
inline constexpr uint8_t kFirstMarker = 101;
// Jump targets from this order on run on to the next order.
inline constexpr uint16_t kJumpAdvances = 254;
// The card's timer 2 counts steps of 320 us; a tick at a tempo lasts this many of them (2.5 s /
// tempo, rounded down).
constexpr uint16_t TimerStepsPerTick(uint8_t tempo) {
  return uint16_t(500000u / (64u * tempo));
}
// The longest sample: what one read of the loader can bring in.
inline constexpr uint32_t kLongestSample = 65535;
}  // namespace player

// The show's waits for the song: until the order list reaches order, then until the row counter
// reaches row (the next row to be read). Without sound a number of frames stands in for each.
struct SyncPoint {
  uint16_t order;
  uint16_t row;
  uint16_t framesWithoutSound;
};
namespace show {
inline constexpr SyncPoint kZoomStart = {0, 31, 0};        // the zoom starts; without sound at once
inline constexpr SyncPoint kZoomSceneEnd = {1, 49, 200};   // the zoom scene fades to black
inline constexpr SyncPoint kRevealStart = {2, 31, 20};     // the reveal begins after the flash
inline constexpr SyncPoint kSplitSceneEnd = {2, 60, 120};  // the split scene fades to black
}  // namespace show

// The zoom: the logo grows from one pixel around its centre, keeping its proportions, for kFrames
// frames, then holds; its size on screen is kept in 1/128 pixel.
namespace zoom {
inline constexpr uint16_t kFrames = 275;
inline constexpr uint16_t kHoldFrames = 100;
inline constexpr uint16_t kCentreX = 160;
inline constexpr uint16_t kCentreY = 120;
inline constexpr uint16_t kStartScale = 128;  // one pixel
inline constexpr uint16_t kSpeedY = 8;
// Pictures are this wide at most: the speed multiplies the width by 128 in 16 bits.
inline constexpr uint16_t kWidestPicture = 512;
// The width's speed follows the picture's aspect, in the scene's own 16-bit arithmetic; a picture
// of no height does not grow.
constexpr uint16_t SpeedX(uint16_t width, uint16_t height) {
  return height == 0 ? 0 : uint16_t(uint16_t(uint16_t(width * 128) / height) / 16);
}
// Every frame the scale grows by eight times the speed, wrapping at 16 bits.
constexpr uint16_t Grown(uint16_t scale, uint16_t speed) {
  return uint16_t(scale + 8 * speed);
}
// The scale after steps enlargements.
constexpr uint16_t ScaleAfter(uint16_t steps, uint16_t speed) {
  return uint16_t(kStartScale + uint32_t(8 * speed) * steps);
}
// A scale's size in pixels (never less than one), and where its left or top edge lies.
constexpr uint16_t Size(uint16_t scale) {
  return (scale >> 7) ? uint16_t(scale >> 7) : 1;
}
constexpr uint16_t Edge(uint16_t centre, uint16_t scale) {
  return uint16_t(centre - (scale >> 8));
}
}  // namespace zoom

// The curtain: the banner unrolls from this row down, two rows a frame.
namespace curtain {
inline constexpr uint16_t kRow = 250;
}  // namespace curtain

// The split scene: four quarter pictures, the upper two waiting in memory rows 301-400 and the
// lower two in rows 0-99, slide together; the display shows memory row 200 on, and the lower part
// from screen row 201 on.
namespace split {
inline constexpr uint16_t kQuarterWidth = 160;
inline constexpr uint16_t kQuarterHeight = 100;
inline constexpr uint16_t kUpperHalfRow = 301;
inline constexpr uint16_t kSlideSteps = 55;
inline constexpr uint16_t kEndStartRow = 200;  // the display's first memory row at the end
inline constexpr uint16_t kEndLine = 200;      // the line compare at the end
// The screen row on which a memory row shows once the slide is over.
constexpr uint16_t ShownRow(uint16_t memoryRow) {
  return memoryRow >= kEndStartRow ? uint16_t(memoryRow - kEndStartRow)
                                   : uint16_t(kEndLine + 1 + memoryRow);
}
}  // namespace split

// The reveal picture, drawn under the split picture at this place of page 0. Its colours are the
// split-screen palette's entries from kFirstEntry on (its block's half palette); the quarters
// have the entries below.
namespace reveal {
inline constexpr uint16_t kX = 20;
inline constexpr uint16_t kY = 100;
inline constexpr uint16_t kFirstEntry = kHalfPaletteBytes / 3;
}  // namespace reveal

// The main scene's fixed frame, built once by its set-up, and the window it draws in.
namespace mainscene {
inline constexpr uint16_t kWindowTop = 55;
inline constexpr uint16_t kWindowRows = 290;  // rows 55 to 344
inline constexpr uint8_t kSeparatorColour = 128;
inline constexpr uint16_t kTopSeparatorRow = 54;
inline constexpr uint16_t kBottomSeparatorRow = 346;
// The bands: rows of the decoded pictures of kBandPictureRows rows, and where they go on the page.
inline constexpr uint16_t kBandPictureRows = 200;
inline constexpr uint16_t kTopBandFirstRow = 69;
inline constexpr uint16_t kTopBandRows = 55;  // to rows 0-54
inline constexpr uint16_t kBottomBandFirstRow = 100;
inline constexpr uint16_t kBottomBandRows = 50;
inline constexpr uint16_t kBottomBandRow = 351;
inline constexpr uint16_t kBottomBandColumn = 4;
// The bottom band's palette is the scene's: its first entries doubled, then three colour ramps.
inline constexpr uint16_t kDoubledEntries = 75;
// A doubled entry's component (0-63): twice the stored one, at most 63.
constexpr uint8_t Doubled(uint8_t component) {
  return component >= 32 ? 63 : uint8_t(2 * component);
}
struct Ramp {
  uint16_t first;  // the entry after the ramp's first is its first colour
  uint8_t from[3];
  uint16_t last;
  uint8_t to[3];
};
inline constexpr Ramp kRamps[3] = {
    {0, {0, 0, 15}, 8, {15, 0, 63}},       // the bars: entries 1-8, dark blue to violet
    {223, {0, 0, 0}, 256, {48, 31, 63}},   // the stars: entries 224-255, black towards lilac
    {151, {63, 63, 63}, 155, {8, 0, 16}},  // the letters: entries 152-155, white to dark purple
};
}  // namespace mainscene

// The text writer and its font.
namespace text {
inline constexpr uint8_t kFirstGlyphCode = 32;
inline constexpr uint16_t kGlyphCount = 91;  // codes 32 to 122
// The text's other codes: the end of each line, of each page and of the whole text.
inline constexpr uint8_t kEndOfLine = 0;
inline constexpr uint8_t kEndOfPage = 255;
inline constexpr uint8_t kEndOfText = 254;
inline constexpr uint16_t kCentreColumn = 160;
// Each letter takes its glyph's width and this many pixels more; a line is centred on the centre
// column by the letters' whole width.
inline constexpr uint16_t kLetterGap = 1;
constexpr int16_t LineStart(uint16_t lineWidth) {
  return int16_t(kCentreColumn - lineWidth / 2);
}
inline constexpr uint16_t kPageTopRow = 100;
inline constexpr uint16_t kLineHeight = 22;
// The writer never draws at or below this row.
inline constexpr uint16_t kClipRow = 345;
// The colours of the letters: the last ramp of the main scene's palette.
inline constexpr uint8_t kFirstLetterColour = uint8_t(mainscene::kRamps[2].first + 1);
inline constexpr uint8_t kLastLetterColour = uint8_t(mainscene::kRamps[2].last);
}  // namespace text

// The starfield: single-pixel stars in the main scene's window, brightening from the first
// colour of their ramp to its last.
namespace stars {
inline constexpr uint16_t kCount = 100;
inline constexpr uint16_t kColumns = 319;  // a star stands in column 0..318
inline constexpr uint16_t kFirstRow = mainscene::kWindowTop;
inline constexpr uint16_t kRows = mainscene::kWindowRows;
inline constexpr uint8_t kDarkest = uint8_t(mainscene::kRamps[1].first + 1);
inline constexpr uint8_t kBrightest = 255;
}  // namespace stars

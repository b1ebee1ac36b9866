// The split-screen scene: four quarters make a 320 x 200 picture whose upper half slides down
// from the top while the lower half rises from the bottom; then a picture is revealed beneath it.
#include "control/datafile.h"
#include "control/dos_memory.h"
#include "scenes/intro.h"
#include "video/palette.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kQuarterParagraphs = 4096;
constexpr uint16_t kRevealParagraphs = 1024;
constexpr int16_t kSlideStartAddress = 32000;  // memory row 400
constexpr int16_t kSlideStartLine = 400;
constexpr int16_t kSlideEndAddress = 16000;  // memory row 200
constexpr int16_t kSlideEndLine = 200;
constexpr uint16_t kRevealX = 20;
constexpr uint16_t kRevealY = 100;
// The reveal block: 4 bytes not read, the header, the pixels and the half palette at the end.
constexpr uint16_t kRevealHeader = 4;
constexpr uint16_t kRevealPixelsEnd = datafile::kRevealPictureBytes - datafile::kHalfPaletteBytes;
// The upper half waits in memory rows 301-400, the lower half in rows 0-99.
constexpr uint16_t kUpperHalfRow = 301;

}  // namespace

void SetupSplitScene() {
  FreeParagraphs(Intro.CurtainBuffer);
  FreeParagraphs(Intro.ZoomBuffer);
  SetPlanarMode();

  Intro.QuarterBuffer = AllocateOrLeave(kQuarterParagraphs);
  SeekDataFile(datafile::kQuarterPictures);
  hw::DosRead(DataFile, Intro.QuarterBuffer, datafile::kQuarterPicturesBytes);
  hw::DosReadNear(DataFile, TargetPalette, datafile::kPaletteBytes);
  UploadPalette(TargetPalette);

  // Each picture follows the previous one's pixels (16-bit offsets inside the buffer) and keeps
  // no more pixels than the block holds.
  RawPicture quarter[4];
  uint16_t at = 4;
  for (RawPicture& q : quarter) {
    q = RawPicture{Intro.QuarterBuffer.At(at)};
    at = uint16_t(at + 4 + uint32_t(q.Width()) * q.Height());
    FitPicture(q, datafile::kQuarterPicturesBytes);
  }

  SplitSlideStep();
  const hw::FarPtr page = PageBase(kPage0);
  BlitTransparent(0, 0, quarter[2], page);
  BlitTransparent(160, 0, quarter[3], page);
  BlitTransparent(0, kUpperHalfRow, quarter[0], page);
  BlitTransparent(160, kUpperHalfRow, quarter[1], page);
  Intro.SplitStart = kSlideStartAddress;
  Intro.SplitLine = kSlideStartLine;

  Intro.RevealBuffer = AllocateOrLeave(kRevealParagraphs);
  SeekDataFile(datafile::kRevealPicture);
  hw::DosRead(DataFile, Intro.RevealBuffer, datafile::kRevealPictureBytes);
  FitPicture(RawPicture{Intro.RevealBuffer.At(kRevealHeader)}, kRevealPixelsEnd);
  hw::CopyToNear(TargetPalette + datafile::kHalfPaletteBytes,
                 Intro.RevealBuffer.At(datafile::kRevealPictureBytes - datafile::kHalfPaletteBytes),
                 datafile::kHalfPaletteBytes);
}

void SplitSlideStep() {
  SetSplitScreen(uint16_t(Intro.SplitStart), uint16_t(Intro.SplitLine));
  Intro.SplitStart = int16_t(Intro.SplitStart - 320);
  if (Intro.SplitStart < kSlideEndAddress) Intro.SplitStart = kSlideEndAddress;
  Intro.SplitLine = int16_t(Intro.SplitLine - 4);
  if (Intro.SplitLine < kSlideEndLine) Intro.SplitLine = kSlideEndLine;
  WaitRetrace();
}

void ShowReveal() {
  RevealPicture(kRevealX, kRevealY, RawPicture{Intro.RevealBuffer.At(kRevealHeader)},
                PageBase(kPage0));
}

// The split-screen scene: four quarters make a 320 x 200 picture whose upper half slides down
// from the top while the lower half rises from the bottom; then a picture is revealed beneath it.
#include "scenes/intro.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "video/palette.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {

constexpr uint16_t kQuarterParagraphs = 4096;
constexpr uint16_t kRevealParagraphs = 1024;
constexpr int16_t kSlideEndAddress = split::kEndStartRow * kBytesPerLine;
constexpr int16_t kSlideEndLine = split::kEndLine;
// The reveal block: bytes not read, the header, the pixels and the half palette at the end.
constexpr uint16_t kRevealPixelsEnd = datafile::kRevealPictureBytes - kHalfPaletteBytes;

}  // namespace

void SetupSplitScene() {
  FreeParagraphs(Intro.CurtainBuffer);
  FreeParagraphs(Intro.ZoomBuffer);
  SetPlanarMode();

  Intro.QuarterBuffer = AllocateOrLeave(kQuarterParagraphs);
  SeekDataFile(datafile::kQuarterPictures);
  hw::DosRead(DataFile, Intro.QuarterBuffer, datafile::kQuarterPicturesBytes);
  hw::DosReadNear(DataFile, TargetPalette, kPaletteBytes);
  UploadPalette(TargetPalette);

  // Each picture follows the previous one's pixels (16-bit offsets inside the buffer) and keeps
  // no more pixels than the block holds.
  RawPicture quarter[4];
  uint16_t at = datafile::kQuarterLeadBytes;
  for (RawPicture& q : quarter) {
    q = RawPicture{Intro.QuarterBuffer.At(at)};
    at = uint16_t(at + datafile::kRawHeaderBytes + uint32_t(q.Width()) * q.Height());
    FitPicture(q, datafile::kQuarterPicturesBytes);
  }

  SplitSlideStep();
  const hw::FarPtr page = PageBase(kPage0);
  BlitTransparent(0, 0, quarter[2], page);
  BlitTransparent(split::kQuarterWidth, 0, quarter[3], page);
  BlitTransparent(0, split::kUpperHalfRow, quarter[0], page);
  BlitTransparent(split::kQuarterWidth, split::kUpperHalfRow, quarter[1], page);
  Intro.SplitStart = kSlideStartAddress;
  Intro.SplitLine = kSlideStartLine;

  Intro.RevealBuffer = AllocateOrLeave(kRevealParagraphs);
  SeekDataFile(datafile::kRevealPicture);
  hw::DosRead(DataFile, Intro.RevealBuffer, datafile::kRevealPictureBytes);
  FitPicture(RawPicture{Intro.RevealBuffer.At(datafile::kRevealLeadBytes)}, kRevealPixelsEnd);
  hw::CopyToNear(TargetPalette + kHalfPaletteBytes,
                 Intro.RevealBuffer.At(datafile::kRevealPictureBytes - kHalfPaletteBytes),
                 kHalfPaletteBytes);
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
  RevealPicture(reveal::kX, reveal::kY,
                RawPicture{Intro.RevealBuffer.At(datafile::kRevealLeadBytes)}, PageBase(kPage0));
}

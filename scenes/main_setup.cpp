#include "scenes/main_setup.h"

#include "control/datafile.h"
#include "control/dos_memory.h"
#include "control/shutdown.h"
#include "scenes/bar_model.h"
#include "scenes/font.h"
#include "scenes/intro.h"
#include "scenes/starfield.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/planar_blit.h"
#include "video/screen.h"
#include "video/vga_regs.h"

namespace {

constexpr uint16_t kPcxInputParagraphs = 2048;  // 32 KB
constexpr uint16_t kSeparatorColour = 128;
constexpr uint16_t kTopSeparatorRow = 54;
constexpr uint16_t kBottomSeparatorRow = 346;
constexpr uint16_t kTopBandFirstByte = 69 * 320;  // source rows 69-123
constexpr uint16_t kTopBandRows = 55;
constexpr uint16_t kBottomBandFirstByte = 100 * 320;  // source rows 100-149
constexpr uint16_t kBottomBandRows = 50;
constexpr uint16_t kBottomBandAddress = 351 * 80 + 1;  // row 351, column 4
constexpr uint16_t kDoubledEntries = 75;

// Reads and decodes one band; a picture that cannot be had ends the show through its fade-out.
hw::FarPtr LoadBand(uint32_t offset, uint16_t bytes) {
  SeekDataFile(offset);
  const hw::FarPtr input = AllocateOrLeave(kPcxInputParagraphs);
  hw::DosRead(DataFile, input, bytes);
  hw::FarPtr picture;
  if (!DecodePcx(input, bytes, kBandPictureBytes, &picture)) {
    FreeParagraphs(input);
    ShutdownFadeOut();
  }
  return picture;
}

void FillRow(uint16_t row, uint8_t colour) {
  vga::SetMapMask(0x0F);
  const hw::FarPtr page = PageBase(Video.DrawPage);
  for (uint16_t b = 0; b < kBytesPerLine; ++b) {
    hw::Write8(page.At(uint16_t(row * kBytesPerLine + b)), colour);
  }
}

}  // namespace

void SetupMainScene() {
  FreeParagraphs(Intro.QuarterBuffer);
  FreeParagraphs(Intro.RevealBuffer);
  ResetFaceOrder();
  FillLineOffsets();
  InitStars();
  const hw::FarPtr top = LoadBand(datafile::kTopBand, datafile::kTopBandBytes);
  LoadFont();

  // The fade to black left the work palette black: the frame is built unseen.
  SetPlanarMode();
  UploadPalette(WorkPalette);
  for (int page = 0; page < 2; ++page) {
    FillRow(kTopSeparatorRow, kSeparatorColour);
    FillRow(kBottomSeparatorRow, kSeparatorColour);
    FlipPage();
  }
  for (int page = 0; page < 2; ++page) {
    BlitBand(top, kTopBandFirstByte, kTopBandRows, 0, PageBase(Video.DrawPage));
    FlipPage();
  }
  FreeParagraphs(top);

  // The bottom band's palette, brightened and given its ramps, is the main scene's.
  const hw::FarPtr bottom = LoadBand(datafile::kBottomBand, datafile::kBottomBandBytes);
  for (int page = 0; page < 2; ++page) {
    BlitBand(bottom, kBottomBandFirstByte, kBottomBandRows, kBottomBandAddress,
             PageBase(Video.DrawPage));
    FlipPage();
  }
  for (uint16_t i = 0; i < kDoubledEntries * 3; ++i) {
    const uint16_t doubled = uint16_t(TargetPalette[i] * 2);
    TargetPalette[i] = uint8_t(doubled > 63 ? 63 : doubled);
  }
  BuildGradient(0, 0, 0, 15, 8, 15, 0, 63);       // the bars: dark blue to violet
  BuildGradient(223, 0, 0, 0, 256, 48, 31, 63);   // the stars: black towards lilac
  BuildGradient(151, 63, 63, 63, 155, 8, 0, 16);  // the letters: white to dark purple
  FreeParagraphs(bottom);
}

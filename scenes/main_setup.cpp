#include "scenes/main_setup.h"

#include "scenes/bar_model.h"
#include "scenes/font.h"
#include "scenes/intro.h"
#include "scenes/starfield.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "services/way_out.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/planar_blit.h"
#include "video/screen.h"
#include "video/vga_regs.h"

namespace {

constexpr uint16_t kPcxInputParagraphs = 2048;  // 32 KB
constexpr uint16_t kTopBandFirstByte = mainscene::kTopBandFirstRow * kScreenWidth;
constexpr uint16_t kBottomBandFirstByte = mainscene::kBottomBandFirstRow * kScreenWidth;
constexpr uint16_t kBottomBandAddress =
    mainscene::kBottomBandRow * kBytesPerLine + mainscene::kBottomBandColumn / 4;

// The ramps' values go into the calls as constants: the table itself takes no byte.
template <int kRamp>
void BuildRamp() {
  constexpr const mainscene::Ramp& r = mainscene::kRamps[kRamp];
  BuildGradient(r.first, r.from[0], r.from[1], r.from[2], r.last, r.to[0], r.to[1], r.to[2]);
}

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
    FillRow(mainscene::kTopSeparatorRow, mainscene::kSeparatorColour);
    FillRow(mainscene::kBottomSeparatorRow, mainscene::kSeparatorColour);
    FlipPage();
  }
  for (int page = 0; page < 2; ++page) {
    BlitBand(top, kTopBandFirstByte, mainscene::kTopBandRows, 0, PageBase(Video.DrawPage));
    FlipPage();
  }
  FreeParagraphs(top);

  // The bottom band's palette, brightened and given its ramps, is the main scene's.
  const hw::FarPtr bottom = LoadBand(datafile::kBottomBand, datafile::kBottomBandBytes);
  for (int page = 0; page < 2; ++page) {
    BlitBand(bottom, kBottomBandFirstByte, mainscene::kBottomBandRows, kBottomBandAddress,
             PageBase(Video.DrawPage));
    FlipPage();
  }
  for (uint16_t i = 0; i < mainscene::kDoubledEntries * 3; ++i) {
    TargetPalette[i] = mainscene::Doubled(TargetPalette[i]);
  }
  BuildRamp<0>();
  BuildRamp<1>();
  BuildRamp<2>();
  FreeParagraphs(bottom);
}

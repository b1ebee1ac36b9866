// The end picture: it fades in, stays, and fades out together with the music.
#include "scenes/main_setup.h"
#include "services/data_file.h"
#include "services/dos_memory.h"
#include "services/frame_meter.h"
#include "sound/shared_state.h"
#include "video/palette.h"
#include "video/pcx.h"
#include "video/planar_blit.h"
#include "video/screen.h"

namespace {
constexpr uint16_t kInputParagraphs = 2402;  // 38,432 bytes
constexpr uint16_t kHoldFrames = 120;
}  // namespace

void ShowEndPicture() {
  SeekDataFile(datafile::kEndPicture);
  hw::FarPtr input;
  if (!AllocateParagraphs(kInputParagraphs, &input)) return;
  hw::DosRead(DataFile, input, datafile::kEndPictureBytes);
  hw::FarPtr picture;
  if (!DecodePcx(input, datafile::kEndPictureBytes, kFullPictureBytes, &picture)) return;

  // On screen at once, still black: the fade-out before it left the DAC black.
  CopyToPlanar(picture, PageBase(Video.DrawPage));
  MeterEnter(MeterScene::kEnd);
  FlipPage();
  FadeInFromBlack();
  for (uint16_t i = 0; i < kHoldFrames; ++i) WaitRetrace();

  // One palette unit and one volume unit per frame.
  SetWorkPalette(0);
  for (;;) {
    WaitRetrace();
    if (StepTargetDown() == 0) break;
    GlobalVolume = uint8_t(GlobalVolume - 1);
    if (GlobalVolume == 0) break;
  }
}

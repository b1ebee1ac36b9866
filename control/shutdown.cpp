/*
 * Ends the show by one path: the fade-out runs into the restore, which exits to DOS.
 */
#include "control/keyboard_mask.h"
#include "platform/hw.h"
#include "scenes/main_scene.h"
#include "scenes/main_setup.h"
#include "services/frame_meter.h"
#include "services/way_out.h"
#include "sound/gus.h"
#include "video/palette.h"

namespace {
constexpr uint8_t kTextMode = 0x03;
}  // namespace

void ShutdownFadeOut() {
  // The scene keeps moving while it fades to black.
  MeterEnter(MeterScene::kFadeOut);
  SetWorkPalette(0);
  do {
    // One scene frame per palette step, so the fade's length is counted in frames.
    MainSceneFrame();
  } while (StepTargetDown() != 0);
  MeterSetUp();
  ShowEndPicture();
  ShutdownRestore();
}

void ShutdownRestore() {
  if (Driver.SoundEnabled) SoundStop();
  hw::BiosSetVideoMode(kTextMode);
  UnmaskKeyboardInterrupt();
  // Comes after the mode set, which clears the screen.
  MeterReport();
  hw::DosExit(0);
}

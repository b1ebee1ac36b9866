#include "control/shutdown.h"

#include "control/keyboard_mask.h"
#include "platform/hw.h"
#include "scenes/main_scene.h"
#include "scenes/main_setup.h"
#include "sound/gus.h"
#include "sound/menu.h"
#include "video/palette.h"

namespace {
constexpr uint8_t kTextMode = 0x03;
}  // namespace

void ShutdownFadeOut() {
  // The scene keeps moving while it fades to black.
  SetWorkPalette(0);
  do {
    MainSceneFrame();
  } while (StepTargetDown() != 0);
  ShowEndPicture();
  ShutdownRestore();
}

void ShutdownRestore() {
  if (SoundEnabled == 1) SoundStop();
  hw::BiosSetVideoMode(kTextMode);
  UnmaskKeyboardInterrupt();
  hw::DosExit(0);
}

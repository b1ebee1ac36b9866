#include "control/shutdown.h"

#include "control/keyboard_mask.h"
#include "platform/hw.h"
#include "sound/gus.h"
#include "sound/menu.h"

namespace {
constexpr uint8_t kTextMode = 0x03;
}  // namespace

void ShutdownRestore() {
  if (SoundEnabled == 1) SoundStop();
  hw::BiosSetVideoMode(kTextMode);
  UnmaskKeyboardInterrupt();
  hw::DosExit(0);
}

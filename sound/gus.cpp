/*
 * Brings sound up and down: the song is loaded first, then the interrupt is hooked, and only then
 * is timer 2 started. Stopping unhooks the interrupt before resetting the card.
 */
#include "sound/gus.h"

#include "platform/hw.h"
#include "sound/gus_io.h"
#include "sound/gus_irq.h"
#include "sound/gus_reset.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/sequencer.h"
#include "sound/song_on_card.h"

constinit DriverState Driver;

namespace {
constexpr uint8_t kSelectTimerRegister = 4;
constexpr uint8_t kStartTimer2 = 2;
}  // namespace

void GusSetPans() {
  // The timer already runs when SoundStart calls this, and a tick between select and write would
  // redirect the pan.
  hw::DisableInterrupts();
  for (uint16_t v = 0; v < Module.ChannelCount; ++v) {
    GusSelectVoice(uint8_t(v));
    GusWrite8(gus::kPan, Module.ModuleHeader.channelSettings[v]);
  }
  hw::EnableInterrupts();
}

bool SoundStart() {
  if (!LoadSongOnCard()) return false;
  GusSaveVector();
  GusInstallIrq();

  hw::DisableInterrupts();
  GusWrite8(gus::kTimerEnable, gus::kTimersOff);
  GusSetTimer();
  GusWrite8(gus::kTimerEnable, gus::kTimer2On);
  GusOut8(gus::kTimerControl, kSelectTimerRegister);
  GusOut8(gus::kTimerData, kStartTimer2);
  hw::EnableInterrupts();

  GusSetPans();
  return true;
}

void SoundStop() {
  GusRestoreIrq();
  GusReset();
}

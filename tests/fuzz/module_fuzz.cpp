// The module loader on a fuzzed S3M module at the start of zorva.dat, then a few thousand player
// ticks on the emulated card, whose output is rendered as they go.
#include <cstddef>
#include <cstdint>

#include "fuzz_pc.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"

namespace {

constexpr int kTicks = 2000;
// Far shorter than a tick of the song: the card renders a few dozen samples between ticks.
constexpr host::Time kBetweenTicks = 500 * host::kMicrosecond;

// SoundStart without the interrupt: the ticks are called here, one after another.
void LoadAndPlay() {
  fuzz::StartProgram();
  Driver.SoundEnabled = 1;
  Driver.GusPort = 0x240;
  Driver.GusIrq = 5;
  GusReset();
  if (LoadModule() != 0) return;
  Driver.ActiveVoices = Module.ChannelCount;
  GusReset();
  Sequencer.InitialSpeed = Speed;
  GusSetTimer();
  GusSetPans();
  host::Machine& pc = host::Machine::Current();
  for (int t = 0; t < kTicks; ++t) {
    PlayerTick();
    GusSetTimer();  // a tempo command may have changed the tempo
    pc.AdvanceTo(pc.Now() + kBetweenTicks);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  fuzz::WriteDataFile(data, size);
  fuzz::PcSetup setup;
  setup.card = true;
  fuzz::Pc pc(setup);
  pc.RunOrAbort(&LoadAndPlay);
  return 0;
}

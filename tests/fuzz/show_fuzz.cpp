// The whole show on a fuzzed zorva.dat with scripted keys, from the sound menu to the prompt: a
// few thousand frames.
//
// Input: two bytes of set-up, then the data file. Byte 0: bit 0 sound (a card at 240h, IRQ 5),
// bit 1 the menu's IRQ 7 instead (the song never moves), bit 2 "-3D", bit 3 "-S". Byte 1: when
// Esc goes down, 16 + (byte 1 mod 32) / 2 seconds after power-on, and stays down (WholeShow).
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/entry.h"
#include "fuzz_pc.h"
#include "system_state.h"

namespace {

fuzz::PcSetup SetupFrom(uint8_t flags, uint8_t escAt) {
  const bool sound = flags & 1;
  fuzz::PcSetup setup =
      fuzz::WholeShow(sound, 16 * host::kSecond + (escAt % 32) * host::kSecond / 2);
  if (sound && (flags & 2)) setup.menuKeys = "144";  // IRQ 7: the card's timer never gets through
  if (flags & 4) setup.commandTail += " -3D";
  if (flags & 8) setup.commandTail += " -S";
  return setup;
}

void RunZorva() {
  ZorvaMain();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SaveSystemState();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::BeginInput();
  fuzz::WriteDataFile(data + 2, size - 2);
  fuzz::Pc pc(SetupFrom(data[0], data[1]));
  pc.RunOrAbort(&RunZorva);
  return 0;
}

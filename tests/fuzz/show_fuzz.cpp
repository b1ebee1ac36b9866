// The whole show on a fuzzed zorva.dat with scripted keys, from the sound menu to the prompt: a
// few thousand frames.
//
// Input: two bytes of set-up, then the data file. Byte 0: bit 0 sound (a card at 240h, IRQ 5),
// bit 1 the menu's IRQ 7 instead (the song never moves), bit 2 "-3D", bit 3 "-S", bit 4 a storm
// of other keys (a code every 50 ms, make and break codes of any key but Esc, extended ones
// too). Byte 1: when Esc goes down, in quarter seconds after power-on (so in any scene); it stays
// down (WholeShow).
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/entry.h"
#include "fuzz_pc.h"

namespace {

constexpr host::Time kStormStep = 50 * host::kMillisecond;

fuzz::PcSetup SetupFrom(uint8_t flags, uint8_t escAt) {
  const bool sound = flags & 1;
  const host::Time esc = host::kSecond + escAt * host::kSecond / 4;
  fuzz::PcSetup setup = fuzz::WholeShow(sound, esc);
  if (sound && (flags & 2)) setup.menuKeys = "144";  // IRQ 7: the card's timer never gets through
  if (flags & 4) setup.commandTail += " -3D";
  if (flags & 8) setup.commandTail += " -S";
  if (flags & 16) {
    uint32_t random = 0x9E3779B9u * (escAt + 1u);
    for (host::Time t = kStormStep; t + kStormStep < esc; t += kStormStep) {
      random = random * 1664525u + 1013904223u;
      const uint8_t code = uint8_t(random >> 24);
      if ((code & 0x7F) != 0x01) setup.codes.push_back({t, code});
    }
  }
  return setup;
}

void RunZorva() {
  ZorvaMain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  fuzz::BeginInput();
  fuzz::WriteDataFile(data + 2, size - 2);
  fuzz::Pc pc(SetupFrom(data[0], data[1]));
  pc.RunOrAbort(&RunZorva);
  return 0;
}

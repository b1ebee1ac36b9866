// The whole show on a fuzzed zorva.dat with scripted keys, from the sound menu to the prompt: a
// few thousand frames.
//
// Input: two bytes of set-up, then the data file. Byte 0: bit 0 sound (a card at 240h, IRQ 5),
// bit 1 the menu's IRQ 7 instead (the song never moves), bit 2 "-3D", bit 3 "-S". Byte 1: when
// Esc goes down, 16 + (byte 1 mod 32) / 2 seconds after power-on; a space a second before it.
// Esc stays down, so the first key check after it sees it, however long the steps between key
// checks take: the show must then be over within the time limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "control/entry.h"
#include "fuzz_pc.h"
#include "system_state.h"

namespace {

constexpr uint8_t kSpace = 0x39;
constexpr uint8_t kEsc = 0x01;
constexpr uint8_t kReleased = 0x80;
constexpr host::Time kKeyHold = 100 * host::kMillisecond;
// The intro's steps without a key check, with the longest damaged pictures (a curtain of 10,881
// rows, a reveal of 10,176 columns), then the fade-out and the end picture: two minutes.
constexpr host::Time kLongestWayOut = 240 * host::kSecond;

fuzz::PcSetup SetupFrom(uint8_t flags, uint8_t escAt) {
  fuzz::PcSetup setup;
  const bool sound = flags & 1;
  setup.card = sound;
  setup.menuKeys = !sound ? "2" : (flags & 2) ? "144" : "143";
  if (flags & 4) setup.commandTail += " -3D";
  if (flags & 8) setup.commandTail += " -S";
  const host::Time esc = 16 * host::kSecond + (escAt % 32) * host::kSecond / 2;
  const host::Time space = esc - host::kSecond;
  setup.codes = {{space, kSpace}, {space + kKeyHold, uint8_t(kSpace | kReleased)}, {esc, kEsc}};
  setup.timeLimit = esc + kLongestWayOut;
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
  pc.Run(&RunZorva);
  return 0;
}

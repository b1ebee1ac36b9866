#include "control/switches.h"

#include "platform/hw.h"
#include "scenes/main_scene.h"

namespace {

constexpr uint16_t kTailCount = 0x80;
constexpr uint16_t kTailText = 0x81;

// The tail as DOS left it: a count byte, then the characters and the carriage return.
struct Tail {
  hw::FarPtr psp = hw::ProgramSegmentPrefix();
  uint8_t count = hw::Read8(psp.At(kTailCount));

  // Reads past the count on purpose where the caller wants the terminating carriage return.
  uint8_t At(uint16_t i) const { return hw::Read8(psp.At(uint16_t(kTailText + i))); }
  bool Ended(uint16_t i) const { return i >= count; }
};

bool IsSwitchChar(uint8_t c) {
  return c == '-' || c == '/';
}
bool IsD(uint8_t c) {
  return c == 'd' || c == 'D';
}
bool IsS(uint8_t c) {
  return c == 's' || c == 'S';
}

}  // namespace

SwitchResult ParseSwitches() {
  const Tail tail;
  uint16_t pos = 0;
  while (!tail.Ended(pos) && tail.At(pos) == ' ') ++pos;
  if (tail.Ended(pos) || !IsSwitchChar(tail.At(pos))) return SwitchResult::kRun;

  // First switch. A switch character that ends the tail is no switch at all.
  ++pos;
  if (tail.Ended(pos)) return SwitchResult::kRun;
  const uint8_t first = tail.At(pos);
  if (first == '?') return SwitchResult::kUsage;
  if (first == '3' && !tail.Ended(pos + 1) && IsD(tail.At(pos + 1))) {
    MainScene.No3D = 1;
  } else if (IsS(first)) {
    MainScene.NoStars = 1;
  } else {
    return SwitchResult::kError;
  }

  // On to the next space, then past the spaces.
  while (!tail.Ended(pos) && tail.At(pos) != ' ') ++pos;
  if (tail.Ended(pos)) return SwitchResult::kRun;
  while (!tail.Ended(pos) && tail.At(pos) == ' ') ++pos;
  if (tail.Ended(pos) || !IsSwitchChar(tail.At(pos))) return SwitchResult::kRun;

  // Second switch. Its letter is read even at the end of the tail: the carriage return then.
  const uint8_t second = tail.At(pos + 1);
  if (IsS(second)) {
    MainScene.NoStars = 1;
  } else if (second == '3' && IsD(tail.At(pos + 2))) {
    MainScene.No3D = 1;
  } else {
    return SwitchResult::kError;
  }
  return SwitchResult::kRun;
}

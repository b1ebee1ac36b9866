#include "sound/gus_timer.h"

#include "sound/gus_io.h"
#include "sound/module.h"

namespace {
constexpr uint8_t kSlowestTempo = 31;
}  // namespace

uint8_t TimerCountForTempo(uint8_t tempo) {
  if (tempo < kSlowestTempo) tempo = kSlowestTempo;
  // Steps of 320 us: 7812.5 / tempo of them make one tick (2.5 s / tempo).
  return uint8_t(256u - 500000u / (64u * tempo));
}

void GusSetTimer() {
  GusWrite8(gus::kTimer2Count, TimerCountForTempo(Tempo));
}

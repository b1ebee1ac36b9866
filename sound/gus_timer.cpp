/*
 * Turns the tempo into a count for timer 2, which counts up to overflow: 100 steps per tick load
 * 156.
 */
#include "sound/gus_timer.h"

#include "services/shared_constants.h"
#include "sound/gus_io.h"
#include "sound/module.h"

namespace {
constexpr uint8_t kSlowestTempo = 31;
}  // namespace

uint8_t TimerCountForTempo(uint8_t tempo) {
  if (tempo < kSlowestTempo) tempo = kSlowestTempo;
  return uint8_t(256u - player::TimerStepsPerTick(tempo));
}

void GusSetTimer() {
  GusWrite8(gus::kTimer2Count, TimerCountForTempo(Tempo));
}

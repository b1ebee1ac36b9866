/*
 * Puts the card into a known silent state with interrupts off throughout. It limits the voice
 * count, pulses the reset, stops the voices and clears pending interrupts before output and IRQs
 * are enabled. Then it sets the IRQ latch and the starting volumes, and records the output rate
 * that pitch calculation divides by.
 */
#include "sound/gus_reset.h"

#include "platform/hw.h"
#include "sound/gus.h"
#include "sound/gus_io.h"
#include "sound/gus_irq.h"

// Up to 14 voices the rate stays at 44100; beyond that it falls as 617400 / voices, so 28 voices
// give 22050.
const uint16_t RateTable[32] = {
    44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100,
    44100, 44100, 44100, 41160, 38587, 36317, 34300, 32494, 30870, 29400, 28063,
    26843, 25725, 24696, 23746, 22866, 22050, 21289, 20580, 19916, 19293,
};

namespace {

constexpr uint16_t kFewestVoices = 14;
constexpr uint16_t kMostVoices = 32;
constexpr uint16_t kInitialVolume = 0x4E20;
constexpr uint8_t kHoldInReset = 0;
constexpr uint8_t kRun = 1;
constexpr uint8_t kRunWithOutputAndIrqs = 7;
constexpr uint8_t kMidiReset = 3;
constexpr uint8_t kTimerIrqReset = 0x80;
constexpr uint8_t kSelectIrqLatch = 0x40;
constexpr uint8_t kLatchesOnLineInOut = 8;
constexpr uint8_t kRampRate = 0x3F;

// Reading these registers is what clears them; the values are not needed.
void ClearPendingInterrupts() {
  GusIn8(gus::kIrqStatus);
  GusRead8(gus::kDmaControl);
  GusRead8(gus::kSamplingControl);
  GusRead8(gus::kVoiceIrqSource);
}

}  // namespace

void GusReset() {
  hw::DisableInterrupts();
  // An unset count of 0 becomes 14, and the limits keep the RateTable index below within 13..31.
  if (Driver.ActiveVoices <= kFewestVoices) Driver.ActiveVoices = kFewestVoices;
  if (Driver.ActiveVoices >= kMostVoices) Driver.ActiveVoices = kMostVoices;

  GusWrite8(gus::kReset, kHoldInReset);
  GusDelay();
  GusWrite8(gus::kReset, kRun);
  GusDelay();

  GusOut8(gus::kMidiControl, kMidiReset);
  GusDelay();
  GusDelay();
  GusOut8(gus::kMidiControl, 0);

  GusWrite8(gus::kDmaControl, 0);
  GusWrite8(gus::kTimerEnable, gus::kTimersOff);
  GusWrite8(gus::kSamplingControl, 0);
  GusOut8(gus::kTimerData, kTimerIrqReset);
  // The register takes the count less one with the top two bits set: 14 voices give 0xCD.
  GusWrite8(gus::kActiveVoices, uint8_t((Driver.ActiveVoices - 1) | 0xC0));

  ClearPendingInterrupts();
  for (int v = Driver.ActiveVoices - 1; v >= 0; --v) {
    GusSelectVoice(uint8_t(v));
    GusWrite8(gus::kVoiceControl, gus::kVoiceStop);
    GusWrite8(gus::kRampControl, gus::kRampStopped);
    GusDelay();
  }
  // Repeated because the voices could still raise interrupts until the loop stopped them.
  ClearPendingInterrupts();

  GusWrite8(gus::kReset, kRunWithOutputAndIrqs);

  // This bit makes the next write to the latch port set the IRQ latch, so the two writes must stay
  // together.
  GusOut8(gus::kMixControl, kSelectIrqLatch);
  GusOut8(gus::kIrqLatch, uint8_t(IrqLatchCodes[Driver.GusIrq & 15]));
  GusOut8(gus::kMixControl, kLatchesOnLineInOut);

  for (uint16_t v = 0; v < Driver.ActiveVoices; ++v) {
    GusSelectVoice(uint8_t(v));
    GusWrite8(gus::kRampRate, kRampRate);
    GusWrite16(gus::kVolume, kInitialVolume);
  }
  Driver.OutputRate = RateTable[Driver.ActiveVoices - 1];
  hw::EnableInterrupts();
}

// The Gravis Ultrasound driver: the only code that talks to the card, and the card's
// configuration, which the sound menu sets.
#pragma once

#include <stdint.h>

struct SavedVector {
  uint16_t offset;
  uint16_t segment;
};

// The driver's state. The menu fills in the first three fields; nothing is detected.
struct DriverState {
  uint8_t SoundEnabled = 0;  // 1 = Gravis Ultrasound, 0 = no sound
  uint16_t GusPort = 0;
  uint16_t GusIrq = 0;
  // The card reset fixes the number of voices the card mixes and with it the output rate.
  uint16_t ActiveVoices = 0;
  uint16_t OutputRate = 44100;
  // The vector that GusInstallIrq replaced, put back by GusRestoreIrq.
  SavedVector SavedIrqVector = {0, 0};
  // 1 when the card's line was masked before GusInstallIrq opened it: GusRestoreIrq masks it
  // again only then, so that a line another driver had open (a PS/2 mouse on IRQ 12, say) stays
  // open after the program.
  uint8_t SavedLineMasked = 0;
  // 1 while a player tick runs: an interrupt that comes meanwhile only ends itself.
  volatile uint8_t TickBusy = 0;
};
extern DriverState Driver;

// Resets the card, loads the song into it and starts the player on the card's timer 2. False
// when the song could not be loaded.
bool SoundStart();
// Gives the card's interrupt back and silences the card.
void SoundStop();
// Pans voices 0 .. ChannelCount - 1 from the module's channel settings.
void GusSetPans();

// The card's interrupt: its latch code, its vector and the 8259 masks, and the handler that runs
// one player tick per timer-2 interrupt.
#pragma once

#include <stdint.h>

// By IRQ number: the card's latch code (0 = a line the card cannot use) and the AT's vector.
extern const uint8_t IrqLatchCodes[16];
extern const uint8_t IrqVectors[16];

struct SavedVector {
  uint16_t offset;
  uint16_t segment;
};
extern SavedVector SavedIrqVector;
// 1 when the card's line was masked before GusInstallIrq opened it: GusRestoreIrq masks it
// again only then, so that a line another driver had open (a PS/2 mouse on IRQ 12, say) stays
// open after the program.
extern uint8_t SavedLineMasked;
extern volatile uint8_t TickBusy;

void GusSaveVector();
void GusInstallIrq();
void GusRestoreIrq();
void GusIrqHandler();

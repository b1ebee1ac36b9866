// The card's interrupt: its latch code, its vector and the 8259 masks, and the handler that runs
// one player tick per timer-2 interrupt.
#pragma once

#include <stdint.h>

// By IRQ number: the card's latch code (0 = a line the card cannot use) and the AT's vector.
extern const uint8_t IrqLatchCodes[16];
extern const uint8_t IrqVectors[16];

void GusSaveVector();
void GusInstallIrq();
void GusRestoreIrq();
void GusIrqHandler();

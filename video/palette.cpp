/*
 * Keeps a working and a target palette in memory and fades by moving one towards the other, one
 * unit per component and step, sending the result to the DAC each time. The step functions return
 * the number of changes, and the fade loops run until that is 0. Fading in raises WorkPalette to
 * the target. Fading to black lowers TargetPalette itself, so the target must be filled again
 * before the next fade in.
 */
#include "video/palette.h"

#include "platform/hw.h"
#include "video/screen.h"
#include "video/vga_regs.h"

// WorkPalette starts white, as constant data of the image: no start-up code fills it.
#define ZORVA_REP4(x) x, x, x, x
#define ZORVA_REP16(x) ZORVA_REP4(x), ZORVA_REP4(x), ZORVA_REP4(x), ZORVA_REP4(x)
#define ZORVA_REP64(x) ZORVA_REP16(x), ZORVA_REP16(x), ZORVA_REP16(x), ZORVA_REP16(x)
#define ZORVA_REP256(x) ZORVA_REP64(x), ZORVA_REP64(x), ZORVA_REP64(x), ZORVA_REP64(x)
constinit uint8_t WorkPalette[kPaletteBytes] = {ZORVA_REP256(kWhite), ZORVA_REP256(kWhite),
                                                ZORVA_REP256(kWhite)};
#undef ZORVA_REP256
#undef ZORVA_REP64
#undef ZORVA_REP16
#undef ZORVA_REP4
constinit uint8_t TargetPalette[kPaletteBytes] = {};

void UploadPalette(const uint8_t* palette) {
  // The index is written once, since the DAC moves to the next entry by itself after three data
  // writes.
  hw::Out8(vga::kDacWriteIndex, 0);
  for (uint16_t i = 0; i < kPaletteBytes; ++i) hw::Out8(vga::kDacData, palette[i]);
}

uint16_t StepWorkDown() {
  uint16_t changed = 0;
  for (uint16_t i = 0; i < kPaletteBytes; ++i) {
    if (WorkPalette[i] > TargetPalette[i]) {
      --WorkPalette[i];
      ++changed;
    }
  }
  // Waiting for the retrace keeps the upload away from the visible picture and paces the fade at
  // one step a frame.
  WaitRetrace();
  UploadPalette(WorkPalette);
  return changed;
}

uint16_t StepWorkUp() {
  uint16_t changed = 0;
  for (uint16_t i = 0; i < kPaletteBytes; ++i) {
    if (TargetPalette[i] > WorkPalette[i]) {
      ++WorkPalette[i];
      ++changed;
    }
  }
  WaitRetrace();
  UploadPalette(WorkPalette);
  return changed;
}

// Lowers the target towards WorkPalette, which acts as the floor. It does not wait for the
// retrace, so the caller must.
uint16_t StepTargetDown() {
  uint16_t changed = 0;
  for (uint16_t i = 0; i < kPaletteBytes; ++i) {
    if (TargetPalette[i] > WorkPalette[i]) {
      --TargetPalette[i];
      ++changed;
    }
  }
  UploadPalette(TargetPalette);
  return changed;
}

void SetWorkPalette(uint8_t value) {
  for (uint8_t& b : WorkPalette) b = value;
}

void FadeToBlack() {
  // A zero floor lets each target component fall all the way. One at 63 takes 63 steps, and a last
  // pass finds nothing to change.
  SetWorkPalette(0);
  do {
    WaitRetrace();
  } while (StepTargetDown() != 0);
}

void FadeInFromBlack() {
  SetWorkPalette(0);
  while (StepWorkUp() != 0) {
  }
}

// Fills the entries above the lower index up to and including the higher one; the lower entry
// itself is not written. The ends may come in either order, as colours are swapped with their
// indices.
void BuildGradient(uint16_t first, uint16_t r1, uint16_t g1, uint16_t b1, uint16_t last,
                   uint16_t r2, uint16_t g2, uint16_t b2) {
  if (first == last) return;
  if (first > last) {
    uint16_t t = first;
    first = last;
    last = t;
    t = r1, r1 = r2, r2 = t;
    t = g1, g1 = g2, g2 = t;
    t = b1, b1 = b2, b2 = t;
  }
  const int32_t n = int32_t(last) - int32_t(first);
  const int32_t from[3] = {int16_t(r1), int16_t(g1), int16_t(b1)};
  const int32_t to[3] = {int16_t(r2), int16_t(g2), int16_t(b2)};
  for (int32_t k = n; k >= 1; --k) {
    const int32_t entry = int32_t(first) + k;
    if (entry > 255) continue;  // only entries 0-255 exist
    for (int c = 0; c < 3; ++c) {
      // The division truncates: from 0 to 63 over four entries gives 15, 31, 47 and 63, so the
      // last colour is met exactly.
      TargetPalette[entry * 3 + c] = uint8_t(from[c] + ((to[c] - from[c]) * k) / n);
    }
  }
}

/*
 * Reaches a card register in two steps, its number to the select port and then the data, so an
 * interrupt that also uses the card must not fall between them.
 */
#include "sound/gus_io.h"

#include "platform/hw.h"
#include "sound/gus.h"

void GusDelay() {
  for (int i = 0; i < 7; ++i) GusIn8(gus::kMixControl);
}

void GusSelectVoice(uint8_t voice) {
  GusOut8(gus::kVoiceSelect, voice);
}

void GusWrite8(uint8_t reg, uint8_t value) {
  GusOut8(gus::kRegisterSelect, reg);
  GusOut8(gus::kData8, value);
}

void GusWrite16(uint8_t reg, uint16_t value) {
  GusOut8(gus::kRegisterSelect, reg);
  GusOut16(gus::kData16, value);
}

uint8_t GusRead8(uint8_t reg) {
  GusOut8(gus::kRegisterSelect, reg);
  return GusIn8(gus::kData8);
}

// Address 0x12345 gives high 0x246 and low 0x8A00.
uint16_t GusAddressHigh(uint32_t a) {
  return uint16_t((a >> 7) & 0x1FFF);
}
uint16_t GusAddressLow(uint32_t a) {
  return uint16_t((a & 0x7F) << 9);
}

// Address 0x12345 goes out as low word 0x2345 and high byte 0x01.
void GusPoke(uint32_t address, uint8_t value) {
  GusWrite16(gus::kDramAddressLow, uint16_t(address));
  GusWrite8(gus::kDramAddressHigh, uint8_t(address >> 16));
  GusOut8(gus::kDramData, value);
}

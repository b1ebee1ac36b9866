// The card's port map relative to GusPort and its register access protocol.
#pragma once

#include <stdint.h>

#include "platform/hw.h"
#include "sound/gus.h"

namespace gus {

// Ports, as offsets from GusPort.
inline constexpr uint16_t kMixControl = 0x000;
inline constexpr uint16_t kIrqStatus = 0x006;
inline constexpr uint16_t kTimerControl = 0x008;
inline constexpr uint16_t kTimerData = 0x009;
inline constexpr uint16_t kIrqLatch = 0x00B;
inline constexpr uint16_t kMidiControl = 0x100;
inline constexpr uint16_t kVoiceSelect = 0x102;
inline constexpr uint16_t kRegisterSelect = 0x103;
inline constexpr uint16_t kData16 = 0x104;
inline constexpr uint16_t kData8 = 0x105;
inline constexpr uint16_t kDramData = 0x107;

// Voice registers (act on the selected voice).
inline constexpr uint8_t kVoiceControl = 0x00;
inline constexpr uint8_t kFrequency = 0x01;
inline constexpr uint8_t kLoopStartHigh = 0x02;
inline constexpr uint8_t kLoopStartLow = 0x03;
inline constexpr uint8_t kEndHigh = 0x04;
inline constexpr uint8_t kEndLow = 0x05;
inline constexpr uint8_t kRampRate = 0x06;
inline constexpr uint8_t kVolume = 0x09;
inline constexpr uint8_t kPositionHigh = 0x0A;
inline constexpr uint8_t kPositionLow = 0x0B;
inline constexpr uint8_t kPan = 0x0C;
inline constexpr uint8_t kRampControl = 0x0D;
// Global registers.
inline constexpr uint8_t kActiveVoices = 0x0E;
inline constexpr uint8_t kDmaControl = 0x41;
inline constexpr uint8_t kDramAddressLow = 0x43;
inline constexpr uint8_t kDramAddressHigh = 0x44;
inline constexpr uint8_t kTimerEnable = 0x45;
inline constexpr uint8_t kTimer2Count = 0x47;
inline constexpr uint8_t kSamplingControl = 0x49;
inline constexpr uint8_t kReset = 0x4C;
inline constexpr uint8_t kVoiceIrqSource = 0x8F;

// Values.
inline constexpr uint8_t kVoiceStop = 3;
inline constexpr uint8_t kPlayOnce = 0;
inline constexpr uint8_t kPlayLooped = 8;
inline constexpr uint8_t kRampStopped = 3;
inline constexpr uint8_t kTimersOff = 0;
inline constexpr uint8_t kTimer2On = 8;

}  // namespace gus

// A port of the card, by its offset from GusPort.
inline void GusOut8(uint16_t port, uint8_t value) {
  hw::Out8(uint16_t(Driver.GusPort + port), value);
}
inline void GusOut16(uint16_t port, uint16_t value) {
  hw::Out16(uint16_t(Driver.GusPort + port), value);
}
inline uint8_t GusIn8(uint16_t port) {
  return hw::In8(uint16_t(Driver.GusPort + port));
}

// Seven reads of the mix-control port: the pause the card needs between some writes.
void GusDelay();
void GusSelectVoice(uint8_t voice);
void GusWrite8(uint8_t reg, uint8_t value);
void GusWrite16(uint8_t reg, uint16_t value);
uint8_t GusRead8(uint8_t reg);
// A voice address register pair (high, then low = high + 1) for card byte address a.
uint16_t GusAddressHigh(uint32_t a);
uint16_t GusAddressLow(uint32_t a);
// One byte into the card's sample memory; the address is set afresh every time.
void GusPoke(uint32_t address, uint8_t value);

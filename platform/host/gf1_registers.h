// The GF1's ports and registers by the names the driver gives them (sound/gus_io.h), with what
// the card's documentation says of each: the UltraSound SDK of Advanced Gravis and Forte
// Technologies (1993) and Ralf Brown's port list (0240h-024Fh, 0340h-034Fh).
#pragma once

#include <cstdint>

namespace host::gf1 {

// Ports, as offsets from the base the jumpers set (2x0-2xF and 3x0-3x7).
enum Port : uint16_t {
  kMixControl = 0x000,      // 2x0, write: bit 0 line in off, 1 line out off, 2 microphone on,
                            // 3 latches on, 4 MIDI and GF1 interrupts combined, 5 MIDI loopback,
                            // 6 which latch 2xB writes (1: the IRQ latch, 0: the DMA latch)
  kIrqStatus = 0x006,       // 2x6, read: bit 2 timer 1, 3 timer 2, 5 wavetable, 6 volume ramp,
                            // 7 DMA terminal count
  kTimerControl = 0x008,    // 2x8: the AdLib-style timer status (read) and register select
  kTimerData = 0x009,       // 2x9: the AdLib-style timer control
  kIrqLatch = 0x00B,        // 2xB, write: the IRQ or the DMA latch, as 2x0 bit 6 selects
  kMidiControl = 0x100,     // 3x0: MIDI control (write) and status (read)
  kVoiceSelect = 0x102,     // 3x2: the voice the voice registers act on (the "page")
  kRegisterSelect = 0x103,  // 3x3: the register that 3x4 and 3x5 reach
  kData16 = 0x104,          // 3x4: a register's low byte, or all 16 bits in one access
  kData8 = 0x105,           // 3x5: its high byte (a 16-bit register's write lands with it), or
                            // an 8-bit register
  kDramData = 0x107,        // 3x7: the byte of sample memory at the DRAM address
};

// Registers, as 3x3 selects them. The voice registers act on the voice 3x2 selects and are
// written as 0x00-0x0E and read back as the same number with bit 7 set.
enum Register : uint8_t {
  kVoiceControl = 0x00,   // bit 0 stopped (read), 1 stop, 2 16-bit data, 3 loop,
                          // 4 bidirectional, 5 wavetable interrupt, 6 backward, 7 pending
  kFrequency = 0x01,      // bits 15-1: the step per output frame, 6.9 fixed point
  kLoopStartHigh = 0x02,  // the loop start's address bits 19-7
  kLoopStartLow = 0x03,   // its bits 6-0 and the 9-bit fraction
  kEndHigh = 0x04,        // the loop or sample end, the same way
  kEndLow = 0x05,
  kRampRate = 0x06,   // volume ramp: bits 5-0 the step, 7-6 how often
  kRampStart = 0x07,  // its bounds, bits 7-4 of the volume's exponent and mantissa
  kRampEnd = 0x08,
  kVolume = 0x09,        // bits 15-4: the 12-bit logarithmic volume
  kPositionHigh = 0x0A,  // the current address, as the loop start
  kPositionLow = 0x0B,
  kPan = 0x0C,           // bits 3-0: 0 full left to 15 full right
  kRampControl = 0x0D,   // as the voice control, for the volume ramp
  kActiveVoices = 0x0E,  // bits 4-0: voices - 1 (14 to 32); the output rate follows
  kDmaControl = 0x41,
  kDmaAddress = 0x42,
  kDramAddressLow = 0x43,   // sample memory address bits 15-0 for 3x7
  kDramAddressHigh = 0x44,  // bits 19-16
  kTimerEnable = 0x45,      // bit 2 timer 1, bit 3 timer 2: their interrupts on
  kTimer1Count = 0x46,      // the count each timer starts from: 80 us steps for timer 1,
  kTimer2Count = 0x47,      // 320 us for timer 2, to the overflow at 256
  kSamplingFrequency = 0x48,
  kSamplingControl = 0x49,
  kJoystickTrim = 0x4B,
  kReset = 0x4C,           // bit 0 run (0: the chip held in reset), 1 the DAC on, 2 the
                           // chip's interrupts on
  kVoiceIrqSource = 0x8F,  // read: the voice that interrupts, bits 7 and 6 clear when one
                           // does
};

// The read form of a voice register.
constexpr uint8_t Read(Register r) {
  return uint8_t(r | 0x80);
}

}  // namespace host::gf1

// Periods and playback steps: the note's period for an instrument and the card's step for a
// period at the current output rate.
#pragma once

#include <stdint.h>

#include "platform/hw.h"

struct ChannelState;

// The periods of octave 0, semitones 0..11.
extern const uint16_t PeriodTable[12];

// The format's standard C2 speed, at which a note's period is that of the period table.
inline constexpr uint32_t kStandardC2Speed = 8363;

// The sample rate at which an instrument plays C of octave 4; a C2 speed of 0 is taken as the
// format's standard.
uint32_t InstrumentC2Speed(hw::FarPtr block);
uint32_t C2SpeedOf(uint32_t fileC2Speed);
// The period of note (octave << 4 | semitone) for the instrument in block, limited to the
// channel's minPeriod..maxPeriod.
uint16_t NotePeriod(uint8_t note, hw::FarPtr block, const ChannelState& channel);
// The 16.16 playback step for a period at OutputRate; 0 for period 0.
uint32_t PeriodToStep(uint16_t period);
// period := p; the step follows unless p is 0.
void SetPeriod(ChannelState& channel, uint16_t p);

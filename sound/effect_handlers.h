// The effect commands' handlers, by family; the table of effects.cpp points at them. Setup
// handlers take the cell's info byte and the cell; row handlers the cell and the parameter from
// info; tick handlers the parameter from info.
#pragma once

#include <stdint.h>

#include "sound/channel.h"
#include "sound/shared_state.h"

inline uint8_t HighDigit(uint8_t p) {
  return uint8_t(p >> 4);
}
inline uint8_t LowDigit(uint8_t p) {
  return uint8_t(p & 15);
}

// The memory rule: a parameter of 0 repeats the channel's last nonzero one, of any command.
inline uint8_t Remember(ChannelState& channel, uint8_t p) {
  if (p == 0) p = channel.info;
  channel.info = p;
  return p;
}

// A volume limited to 0..GlobalVolume.
inline uint8_t LimitVolume(int32_t volume) {
  const int32_t ceiling = GlobalVolume;
  return uint8_t(volume < 0 ? 0 : volume > ceiling ? ceiling : volume);
}

// Setup that applies the memory rule and nothing else (D, E, F, O).
void RememberSetup(ChannelState& channel, uint8_t p, PatternCell& cell);

// Volume slides (D, and the volume part of K and L).
void FineVolumeSlide(ChannelState& channel, const PatternCell& cell);
void VolumeSlide(ChannelState& channel);

// Pitch slides (E lowers the pitch, F raises it).
void FineSlideDown(ChannelState& channel, const PatternCell& cell);
void FineSlideUp(ChannelState& channel, const PatternCell& cell);
void SlideDown(ChannelState& channel);
void SlideUp(ChannelState& channel);

// Tone portamento (G, and L with its volume slide).
void PortamentoSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void PortamentoVolumeSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void PortamentoTarget(ChannelState& channel, const PatternCell& cell);
void PortamentoTargetVolume(ChannelState& channel, const PatternCell& cell);
void SlideToTarget(ChannelState& channel);
void VolumeSlideToTarget(ChannelState& channel);

// Song steering and plain settings (A, B, C, O, T, V).
void SetSpeed(ChannelState& channel, uint8_t p, PatternCell& cell);
void PositionJump(ChannelState& channel, uint8_t p, PatternCell& cell);
void PatternBreak(ChannelState& channel, uint8_t p, PatternCell& cell);
void SampleOffset(ChannelState& channel, const PatternCell& cell);
void SetTempo(ChannelState& channel, uint8_t p, PatternCell& cell);
void SetSongVolume(ChannelState& channel, uint8_t p, PatternCell& cell);

// S and its sub-commands.
void SpecialSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void SpecialTick(ChannelState& channel);

// Vibrato (H, U, and K with its volume slide).
void VibratoSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void VibratoVolumeSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void VibratoCentre(ChannelState& channel, const PatternCell& cell);
void VibratoCentreVolume(ChannelState& channel, const PatternCell& cell);
void Vibrato(ChannelState& channel);
void FineVibrato(ChannelState& channel);
void VibratoVolume(ChannelState& channel);
// The waveform for a number 0..3: 0..2 are sine, ramp and flat; 3 picks one of them at random.
uint8_t Waveform(uint8_t number);

// Tremolo (R), tremor (I), arpeggio (J), retrigger (Q).
void TremoloSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void TremoloBase(ChannelState& channel, const PatternCell& cell);
void Tremolo(ChannelState& channel);
void TremorSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void Tremor(ChannelState& channel);
void ArpeggioSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void ArpeggioNotes(ChannelState& channel, const PatternCell& cell);
void ArpeggioStep(ChannelState& channel);
void RetriggerSetup(ChannelState& channel, uint8_t p, PatternCell& cell);
void Retrigger(ChannelState& channel);

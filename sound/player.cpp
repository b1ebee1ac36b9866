#include "sound/player.h"

#include "platform/hw.h"
#include "sound/channel.h"
#include "sound/effects.h"
#include "sound/gus_io.h"
#include "sound/module.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"

const uint16_t VolumeTable[64] = {
    0x4E20, 0x98D0, 0xA1A0, 0xA6A0, 0xABA0, 0xB010, 0xB280, 0xB4A0,  //
    0xB700, 0xB930, 0xBB50, 0xBD90, 0xBFB0, 0xC0D0, 0xC1E0, 0xC300,  //
    0xC3F0, 0xC500, 0xC610, 0xC6F0, 0xC7E0, 0xC8E0, 0xC9E0, 0xCAF0,  //
    0xCBC0, 0xCCE0, 0xCDC0, 0xCEB0, 0xCFA0, 0xD040, 0xD0C0, 0xD150,  //
    0xD1A0, 0xD230, 0xD2C0, 0xD320, 0xD380, 0xD410, 0xD480, 0xD4E0,  //
    0xD550, 0xD5C0, 0xD630, 0xD6A0, 0xD720, 0xD790, 0xD810, 0xD890,  //
    0xD900, 0xD990, 0xD9D0, 0xDA50, 0xDAD0, 0xDB20, 0xDBB0, 0xDBF0,  //
    0xDC80, 0xDCD0, 0xDD60, 0xDDB0, 0xDE40, 0xDE90, 0xDF30, 0xDF80,  //
};

namespace {

constexpr uint8_t kTremor = Command('I');

// The voice control is written twice with the card's pause between: the GF1 itself writes a
// voice's control (a voice that plays once stops itself at its end), and the second write makes
// sure that ours is the one that stays.
void WriteVoiceControl(uint8_t value) {
  GusWrite8(gus::kVoiceControl, value);
  GusDelay();
  GusWrite8(gus::kVoiceControl, value);
}

void WriteAddress(uint8_t highRegister, uint32_t address) {
  GusWrite16(highRegister, GusAddressHigh(address));
  GusDelay();
  GusWrite16(uint8_t(highRegister + 1), GusAddressLow(address));
}

void StartSample(ChannelState& channel) {
  channel.voiceLooped = channel.looped;
  GusDelay();
  const uint32_t start = channel.sampleStart;
  GusWrite16(gus::kPositionHigh, GusAddressHigh(start + channel.sampleOffset));
  GusWrite16(gus::kPositionLow, GusAddressLow(start + channel.sampleOffset));
  GusDelay();
  WriteAddress(gus::kLoopStartHigh, start + channel.loopBegin);
  GusDelay();
  WriteAddress(gus::kEndHigh, start + (channel.looped ? channel.loopEnd : channel.sampleLength));
}

// Every tick stops every voice and starts every sounding one again. The update then needs no
// memory of what the card plays: each tick sets the voice from its channel's state alone, and a
// restart writes its addresses (each one in two halves, high then low) to a voice that is not
// running, so the GF1, which reads a running voice's addresses all the time, never follows a
// half-written one. A voice that is not restarted keeps its position and plays on: the stop lasts
// only for the writes in between.
void UpdateVoice(uint8_t c, ChannelState& channel) {
  GusSelectVoice(c);
  WriteVoiceControl(gus::kVoiceStop);
  // A note delay counts its ticks on a silent channel too, to start the note on its tick.
  if (!channel.active && !channel.noteDelayed) return;
  if (Sequencer.TickCounter != Speed) TickHandlers[channel.command](channel);
  // A note cut silences the channel on its own tick; a delayed note may not have come yet.
  if (!channel.active) return;
  if (channel.instrument == 0) return;

  GusSelectVoice(c);
  // A step beyond the register's 16 bits plays at the card's highest rate, not wrapped round.
  const uint32_t frequency = channel.step >> 6;
  GusWrite16(gus::kFrequency, uint16_t(frequency > 0xFFFF ? 0xFFFF : frequency));
  const uint8_t ceiling = GlobalVolume;
  uint8_t volume = channel.volume < ceiling ? channel.volume : ceiling;
  if (channel.tremorMuted && channel.command == kTremor) volume = 0;
  GusWrite16(gus::kVolume, VolumeTable[volume]);
  if (channel.restart) {
    channel.restart = 0;
    GusSelectVoice(c);
    StartSample(channel);
  }
  GusSelectVoice(c);
  WriteVoiceControl(channel.voiceLooped ? gus::kPlayLooped : gus::kPlayOnce);
}

}  // namespace

void PlayerTick() {
  hw::DisableInterrupts();
  if (Sequencer.TickCounter > 1) {
    --Sequencer.TickCounter;
  } else if (Sequencer.PatternDelayCount == 0) {
    Sequencer.PatternDelaySet = 0;
    RowStep();
    SongPosition.row = uint16_t(SongPosition.row + 1);
  } else {
    --Sequencer.PatternDelayCount;
    Sequencer.TickCounter = Speed;
  }
  for (uint16_t c = 0; c < Module.ChannelCount; ++c) UpdateVoice(uint8_t(c), Channels[c]);
  hw::EnableInterrupts();
}

// Tone portamento: a note in a G or L cell becomes the target of a slide from the pitch that
// sounds, at 4 x portaSpeed a tick, and restarts nothing. On a silent channel the note simply
// plays.
#include "sound/effect_handlers.h"
#include "sound/pitch.h"

void PortamentoSetup(ChannelState& channel, uint8_t p, PatternCell& cell) {
  if (p != 0) {
    channel.info = p;
    channel.portaSpeed = p;
  }
  if (!channel.active) {
    channel.command = 0;
    channel.portaActive = 0;
    return;
  }
  if (!CellHasNote(cell)) return;
  channel.portaActive = 1;
  channel.basePeriod = channel.period;
  channel.baseStep = channel.step;
}

void PortamentoVolumeSetup(ChannelState& channel, uint8_t p, PatternCell& cell) {
  channel.portaActive = 1;
  if (!channel.active) {
    channel.command = 0;
    channel.portaActive = 0;
    return;
  }
  if (CellHasNote(cell)) {
    channel.basePeriod = channel.period;
    channel.baseStep = channel.step;
  }
  Remember(channel, p);  // L's parameter is the volume slide's
}

void PortamentoTarget(ChannelState& channel, const PatternCell& cell) {
  if (!CellHasNote(cell) || channel.basePeriod == 0) return;
  channel.portaTarget = channel.period;
  channel.period = channel.basePeriod;
  channel.step = channel.baseStep;
}

void PortamentoTargetVolume(ChannelState& channel, const PatternCell& cell) {
  PortamentoTarget(channel, cell);
  FineVolumeSlide(channel, cell);
}

void SlideToTarget(ChannelState& channel) {
  if (channel.portaTarget == 0) return;
  const int32_t d = 4 * channel.portaSpeed;
  const int32_t target = channel.portaTarget;
  if (channel.period > target) {
    const int32_t p = channel.period - d;
    SetPeriod(channel, uint16_t(p > target ? p : target));
  } else {
    const int32_t p = channel.period + d;
    SetPeriod(channel, uint16_t(p < target ? p : target));
  }
}

void VolumeSlideToTarget(ChannelState& channel) {
  VolumeSlide(channel);
  SlideToTarget(channel);
}

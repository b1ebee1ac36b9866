#include "player_compare/our_player.h"

#include <stdlib.h>

#include <cmath>

#include "control/system_reset.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/host/song_folder.h"
#include "platform/hw.h"
#include "player_compare/row_sound.h"
#include "services/shared_constants.h"
#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/gus_irq.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"
#include "support/sound_program.h"

namespace compare {

namespace {

constexpr uint16_t kPort = 0x240;

// The channel volume whose card volume the register holds (the player writes only those).
int ChannelVolume(uint16_t reg) {
  int best = 0;
  for (int v = 0; v < 64; ++v) {
    if (std::abs(int(VolumeTable[v]) - int(reg)) < std::abs(int(VolumeTable[best]) - int(reg))) {
      best = v;
    }
  }
  return best;
}

// Each channel alone, as the card plays its voice between two ticks: the voice as the tick left
// it, run on for the time to the next tick. The level is the channel volume's linear share of
// full scale rather than the card's logarithmic volume, so that a level that parts from the
// other players shows what the player did, not the volume law of its table.
void ListenAlone(SongTrace& trace, const std::vector<std::array<host::gf1::Voice, kChannels>>& at,
                 const std::vector<host::Time>& times, const uint8_t* memory, double rate) {
  const size_t ticks = at.size();
  std::vector<size_t> frames(ticks + 1);
  for (size_t t = 0; t < ticks; ++t) {
    frames[t] = size_t(std::llround(double(times[t] - times[0]) / double(host::kSecond) * rate));
  }
  const double rest = times.size() > 1 ? double(times[ticks - 1] - times[ticks - 2]) : 0;
  frames[ticks] = frames[ticks - 1] + size_t(rest / double(host::kSecond) * rate);
  const int32_t fullGain = host::gf1::VolumeGain(VolumeTable[63] >> 4);
  std::vector<int64_t> left, right;
  for (int c = 0; c < trace.channels; ++c) {
    std::vector<float> audio(frames[ticks]);
    for (size_t t = 0; t < ticks; ++t) {
      host::gf1::Voice v = at[t][c];
      const size_t count = frames[t + 1] - frames[t];
      left.assign(count, 0);
      right.assign(count, 0);
      const int32_t gain = int32_t(int64_t(fullGain) * ChannelVolume(v.volume) / 63);
      v.Mix(memory, gain, host::gf1::Pan(v.pan), left.data(), right.data(), count, true);
      constexpr double kScale =
          1.0 / double(int64_t(1) << (host::gf1::kFractionBits + host::gf1::kPanShift + 15));
      for (size_t i = 0; i < count; ++i) {
        audio[frames[t] + i] = float(double(left[i] + right[i]) * kScale);
      }
    }
    ListenRows(trace, c, audio, rate, frames);
  }
}

SongTrace Trace(const std::vector<char>& song, double seconds) {
  const host::SongFolder folder(song.data(), song.size(), "zorva-compare");
  if (!folder.made()) std::abort();

  host::MachineConfig config;
  config.dosDirectory = folder.path();
  host::QuietHost quiet;
  host::Machine machine(config, quiet);
  machine.vga().SetFrameSink(nullptr);
  auto card = host::AttachGf1(machine, {});

  SongTrace trace;
  trace.player = "ours";
  bool inTick = false;
  int voice = 0;
  uint8_t reg = 0;
  std::array<host::Time, kChannels> started{};  // the last write of each voice's control
  Tick tick;
  std::vector<std::array<host::gf1::Voice, kChannels>> voices;
  std::vector<host::Time> times;
  machine.SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write && a.port == kPort + 0x006 && Driver.TickBusy == 1) {
      inTick = true;
      tick = Tick{};
      tick.rowStart = Sequencer.TickCounter <= 1 && Sequencer.PatternDelayCount == 0;
      return;
    }
    if (!inTick || !a.write) return;
    if (a.port == kPort + 0x102) voice = a.value;
    if (a.port == kPort + 0x103) reg = uint8_t(a.value);
    if (a.port == kPort + 0x105 && reg == 0x00 && voice < kChannels) started[voice] = a.time;
    if (a.port == kPort + 0x103 && a.value == 0x0A && voice < kChannels) tick.started[voice] = true;
    if (a.port == 0x20 && a.value == 0x20) {
      inTick = false;
      tick.order = SongPosition.order;
      tick.row = SongPosition.row - 1;
      card->RenderUntil(a.time);
      const double rate = card->outputRate();
      auto& snapshot = voices.emplace_back();
      for (int c = 0; c < Module.ChannelCount && c < kChannels; ++c) {
        const ChannelState& ch = Channels[c];
        if (tick.started[c]) {
          tick.notes[c] = {(ch.note >> 4) * 12 + (ch.note & 15), ch.instrument, ch.volume};
        }
        if (ch.command != 0) tick.effect[c] = uint16_t(('A' + ch.command - 1) << 8 | ch.info);
        const host::gf1::Voice& v = card->voice(c);
        snapshot[c] = v;
        const int volume = ChannelVolume(v.volume);
        VoiceTick& out = tick.voices[c];
        // The tick starts every sounding voice afresh: one that stands at the end of a sample
        // played once stops again at once.
        const bool atEnd = !(v.control & host::gf1::kLoop) && v.position >= v.end;
        out.sounding = v.running() && !atEnd && volume > 0;
        out.frequency = float((v.frequency >> 1) / 512.0 * rate);
        out.volume = float(volume);
        // Where the voice stood when the tick let it run: it has moved on since.
        const double ran = double(a.time - started[c]) / double(host::kSecond) * out.frequency;
        out.position = float(v.position / 512.0 - ch.sampleStart - ran);
      }
      times.push_back(a.time);
      trace.ticks.push_back(tick);
    }
  });
  machine.Run([&] {
    testing_support::PrepareSound(kPort, 5);
    hw::Out8(0x21, uint8_t(hw::In8(0x21) | 0x01));  // the PIT's tick is not wanted here
    if (!SoundStart()) return;
    trace.channels = Module.ChannelCount;
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::Time(seconds * 1e12));
  });
  machine.SetPortTap(nullptr);
  if (!trace.ticks.empty()) ListenAlone(trace, voices, times, card->memory(), card->outputRate());
  for (size_t t = 0; t < trace.ticks.size(); ++t) {
    trace.ticks[t].at = double(times[t] - times[0]) / double(host::kSecond);
  }
  return trace;
}

}  // namespace

// Every song starts on the system as the program is loaded, whatever the songs before it did.
SongTrace TraceOurs(const std::vector<char>& song, double seconds) {
  ResetSystemState();
  return Trace(song, seconds);
}

}  // namespace compare

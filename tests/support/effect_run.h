// Plays a small song with the player's own steps (PlayerTick called directly, no timer) and
// keeps, after every tick, channel 0's state and what its voice on the emulated card does.
#pragma once

#include <functional>
#include <vector>

#include "platform/host/gf1.h"
#include "sound/channel.h"
#include "sound/player.h"
#include "sound/shared_state.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace testing_support {

struct TickSnapshot {
  ChannelState channel;    // channel 0 after the tick
  bool restarted = false;  // its voice's position was written in the tick
  bool running = false;    // its voice plays on the card after the tick
  uint32_t position = 0;   // the voice's position after the tick (20.9)
  uint16_t cardVolume = 0;
  uint16_t cardFrequency = 0;
  int order = 0;
  int row = 0;  // the row that sounds
  uint8_t speed = 0;
  uint8_t tempo = 0;
  uint8_t timerCount = 0;
};

// Instrument 1: 1,000 bytes looped over all of them, volume 40. Instrument 2: 500 bytes played
// once, volume 63. Instrument 3: 100 bytes looped from 40 to 100, volume 63.
inline S3mModule EffectSong(std::vector<S3mEntry> entries, uint8_t speed = 6) {
  S3mModule module;
  module.Channels(2);
  module.initialSpeed = speed;
  module.instruments = {
      {.sample = std::vector<uint8_t>(1000, 0x90),
       .loopBegin = 0,
       .loopEnd = 1000,
       .volume = 40,
       .flags = 1},
      {.sample = std::vector<uint8_t>(500, 0x90), .volume = 63},
      {.sample = std::vector<uint8_t>(100, 0x90),
       .loopBegin = 40,
       .loopEnd = 100,
       .volume = 63,
       .flags = 1},
  };
  module.patterns = {S3mPattern{.entries = std::move(entries)}};
  module.orders = {0, 0};
  return module;
}

inline std::vector<TickSnapshot> PlayTicks(const S3mModule& module, int ticks,
                                           const std::function<void()>& before = {}) {
  SoundMachine pc(module.Build());
  std::vector<TickSnapshot> out;
  bool restarted = false;
  int voice = -1;
  pc.machine().SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write) return;
    if (a.port == 0x342) voice = a.value;
    if (a.port == 0x343 && a.value == 0x0A && voice == 0) restarted = true;
  });
  pc.Run([&] {
    if (!LoadSongWithoutTimer()) return;
    if (before) before();
    for (int t = 0; t < ticks; ++t) {
      restarted = false;
      PlayerTick();
      pc.card().RenderUntil(pc.machine().Now());
      const host::gf1::Voice& v = pc.card().voice(0);
      out.push_back({Channels[0], restarted, v.running(), v.position, v.volume, v.frequency,
                     SongPosition.order, SongPosition.row - 1, Speed, Tempo,
                     pc.card().timer(2).count()});
    }
  });
  return out;
}

// Channel 0's value after each tick, from tick first on.
template <typename F>
auto Series(const std::vector<TickSnapshot>& ticks, size_t first, size_t count, F value) {
  std::vector<decltype(value(ticks[0]))> out;
  for (size_t t = first; t < first + count && t < ticks.size(); ++t) out.push_back(value(ticks[t]));
  return out;
}

}  // namespace testing_support

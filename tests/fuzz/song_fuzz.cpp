// The module's meaning rather than its bytes: the input is a recipe (song_recipe.h) for a
// well-formed S3M module, which is loaded and played for a few thousand ticks on the emulated
// card. Beyond the sanitizers, every tick is checked against what the song means:
//  - the loader puts each sample into the card's memory, whole, where its instrument says, and
//    loads every module that the memory DOS gives can hold;
//  - every voice that sounds plays inside the card memory of the sample its channel last started;
//  - voices of silent channels are stopped, and the frequency and volume registers of sounding
//    ones hold the pitch of the channel's period (or of its arpeggio) and its volume;
//  - the song position moves only as the row sequencer allows (song_model.h), and so does the
//    speed.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "fuzz_pc.h"
#include "platform/host/gf1.h"
#include "platform/hw.h"
#include "song_model.h"
#include "song_recipe.h"
#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/gus_timer.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"

namespace {

constexpr int kTicks = 3000;
constexpr uint16_t kPort = 0x240;
constexpr uint32_t kCardMemory = 1u << 20;
constexpr uint32_t kLongestSample = 65535;
constexpr uint8_t kTremor = 9, kArpeggio = 10;
// The period clock: a period p plays 14,317,456 / p samples a second.
constexpr double kPeriodClock = 14317456.0;

int tick = -1;

[[noreturn]] void Finding(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fprintf(stderr, "song: tick %d: ", tick);
  std::vfprintf(stderr, format, args);
  std::fprintf(stderr, "\n");
  va_end(args);
  std::abort();
}

// A stretch of the card's memory: a sample's bytes from lo up to hi (its end).
struct Span {
  uint32_t lo = 0, hi = 0;
  bool Holds(uint32_t a) const { return a >= lo && a <= hi; }
};

uint32_t ByteAddress(uint32_t register20_9) {
  return register20_9 >> host::gf1::kFractionBits;
}

// The address registers as the program writes them, and the voices whose position it wrote
// during a tick: the voices it started. (The card itself keeps a voice between its loop start
// and end, so only what the program wrote tells where it started one.)
class StartWatch {
 public:
  struct Addresses {
    uint32_t position = 0, start = 0, end = 0;  // 20.9, as the registers hold them
  };

  void See(const host::Machine::PortAccess& a) {
    if (!a.write) return;
    const uint16_t at = uint16_t(a.port - kPort);
    if (at == 0x102) {
      voice_ = a.value & 31;
    } else if (at == 0x103) {
      register_ = uint8_t(a.value);
    } else if (at == 0x104 && a.wide) {
      Addresses& v = written_[voice_];
      switch (register_) {
        case 0x02:
          v.start = host::gf1::WithHigh(v.start, a.value);
          break;
        case 0x03:
          v.start = host::gf1::WithLow(v.start, a.value);
          break;
        case 0x04:
          v.end = host::gf1::WithHigh(v.end, a.value);
          break;
        case 0x05:
          v.end = host::gf1::WithLow(v.end, a.value);
          break;
        case 0x0A:
          v.position = host::gf1::WithHigh(v.position, a.value);
          break;
        case 0x0B:
          v.position = host::gf1::WithLow(v.position, a.value);
          break;
        default:
          return;
      }
      if (register_ >= 0x0A) started_ |= 1u << voice_;
    }
  }
  uint32_t TakeStarted() {
    const uint32_t s = started_;
    started_ = 0;
    return s;
  }
  const Addresses& written(int voice) const { return written_[voice]; }

 private:
  uint8_t voice_ = 0, register_ = 0;
  uint32_t started_ = 0;
  Addresses written_[32];
};

// The paragraphs that the loader asks DOS for.
uint32_t ParagraphsNeeded(const fuzz::Song& song) {
  const uint32_t pattern = uint16_t(320u * song.channels / 16 + 1);
  return uint32_t(song.instruments.size()) * 6 + 4096 + uint32_t(song.patterns.size()) * pattern;
}

// Each instrument's sample on the card, checked against the recipe.
std::vector<Span> CheckSamples(const fuzz::Song& song, const host::Gf1& card) {
  std::vector<Span> samples;
  uint32_t placed = 0;
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    const fuzz::SongSample& s = song.instruments[i];
    InstrumentFields f;
    ReadInstrument(Module.InstrumentBlocks[i], &f);
    const uint32_t length =
        s.present && s.type == 1 ? std::min<uint32_t>(uint32_t(s.data.size()), kLongestSample) : 0;
    if (f.length == 0 && length != 0 && placed + length <= kCardMemory) {
      Finding("instrument %zu: its %u bytes fit the card but were not loaded", i + 1, length);
    }
    if (f.length != 0) {
      if (f.length != length) Finding("instrument %zu: length %u, not %u", i + 1, f.length, length);
      if (f.cardAddress < placed || f.cardAddress + f.length > kCardMemory) {
        Finding("instrument %zu: sample at %u overlaps another or leaves the card", i + 1,
                f.cardAddress);
      }
      for (uint32_t b = 0; b < f.length; ++b) {
        if (card.memory()[f.cardAddress + b] != uint8_t(s.data[b] ^ 0x80)) {
          Finding("instrument %zu: card byte %u of its sample differs", i + 1, b);
        }
      }
      placed = f.cardAddress + f.length;
    }
    if (f.flags == instrument::kLooped && !(f.loopBegin < f.loopEnd && f.loopEnd <= f.length)) {
      Finding("instrument %zu: loop %u-%u outside its %u bytes", i + 1, f.loopBegin, f.loopEnd,
              f.length);
    }
    samples.push_back({f.cardAddress, f.cardAddress + f.length});
  }
  return samples;
}

// The sample a channel starts: one that an instrument has put on the card.
Span StartedSample(int c, const ChannelState& ch, const std::vector<Span>& samples) {
  const Span span{ch.sampleStart, ch.sampleStart + ch.sampleLength};
  if (span.lo == span.hi) return span;  // an instrument without a sample plays nothing
  for (const Span& s : samples) {
    if (s.lo == span.lo && s.hi == span.hi) return span;
  }
  Finding("channel %d starts %u-%u, which is no instrument's sample", c, span.lo, span.hi);
}

// The frequency register for a 16.16 step, and the one the card needs to play a period's pitch.
uint32_t FrequencyOf(uint32_t step) {
  return std::min<uint32_t>(step >> 6, 0xFFFF);
}
bool PlaysPeriod(uint16_t frequency, uint16_t period, const host::Gf1& card) {
  const double wanted = std::min(1024.0 * kPeriodClock / (period * card.outputRate()), 65535.0);
  return std::abs(frequency - wanted) <= 1.0 + wanted * 2e-4;
}

// Where the program started a voice: inside the sample, and looping inside it.
void CheckStart(int c, const ChannelState& ch, const StartWatch::Addresses& w, const Span& sample) {
  const uint32_t at = ByteAddress(w.position), end = ByteAddress(w.end);
  if (!sample.Holds(at) || !sample.Holds(end)) {
    Finding("channel %d starts at %u (end %u) outside its sample %u-%u", c, at, end, sample.lo,
            sample.hi);
  }
  const uint32_t loop = ByteAddress(w.start);
  if (ch.looped != 0 && !(sample.Holds(loop) && loop < end)) {
    Finding("channel %d starts a loop from %u to %u, outside its sample %u-%u", c, loop, end,
            sample.lo, sample.hi);
  }
}

// held: on the first tick of an arpeggio row, the step that the tick before left, which that
// tick still plays.
void CheckVoice(int c, const ChannelState& ch, const host::gf1::Voice& v, const Span& sample,
                const host::Gf1& card, std::optional<uint32_t> held) {
  const bool sounding = ch.active == 1 && ch.instrument != 0;
  if (!sounding) {
    if (v.running()) Finding("channel %d is silent but its voice runs", c);
    return;
  }
  // The registers that this tick wrote.
  const uint16_t f = v.frequency;
  bool explained = ch.period != 0 ? PlaysPeriod(f, ch.period, card) : f == FrequencyOf(ch.step);
  for (uint32_t step : ch.arpeggioSteps) explained = explained || f == FrequencyOf(step);
  if (held && ch.command == kArpeggio) explained = explained || f == FrequencyOf(*held);
  if (!explained) {
    Finding("channel %d: frequency %04X for period %u (step %u, command %u)", c, f, ch.period,
            ch.step, ch.command);
  }
  const bool muted = ch.tremorMuted == 1 && ch.command == kTremor;
  const uint8_t ceiling = GlobalVolume;
  const uint16_t volume = VolumeTable[muted ? 0 : std::min(ch.volume, ceiling)];
  if (v.volume != volume) {
    Finding("channel %d: volume %04X, its volume %u wants %04X", c, v.volume, ch.volume, volume);
  }
  if (!v.running()) return;
  const uint32_t at = ByteAddress(v.position), end = ByteAddress(v.end);
  if (!sample.Holds(at) || !sample.Holds(end)) {
    Finding("channel %d plays %u (end %u) outside its sample %u-%u", c, at, end, sample.lo,
            sample.hi);
  }
  if ((v.control & host::gf1::kLoop) &&
      !(sample.Holds(ByteAddress(v.start)) && ByteAddress(v.start) <= end)) {
    Finding("channel %d loops from %u to %u, outside its sample %u-%u", c, ByteAddress(v.start),
            end, sample.lo, sample.hi);
  }
}

void PlayTheSong(const fuzz::Song& song, fuzz::Pc& pc) {
  fuzz::StartProgram();
  host::Machine& machine = pc.machine();
  host::Gf1& card = *pc.card();
  Driver.SoundEnabled = 1;
  Driver.GusPort = kPort;
  Driver.GusIrq = 5;
  GusReset();
  uint16_t segment = 0, largest = 0;
  hw::DosAllocate(0xFFFF, &segment, &largest);
  const bool fits = ParagraphsNeeded(song) <= largest;
  if (LoadModule() != 0) {
    if (std::getenv("ZORVA_FUZZ_VERBOSE")) std::fprintf(stderr, "song: not loaded\n");
    if (fits) Finding("a module that the memory holds did not load");
    return;
  }
  if (!fits) Finding("a module larger than the memory loaded");
  if (Module.ChannelCount != song.channels) {
    Finding("%u channels, the header enables %d", Module.ChannelCount, song.channels);
  }
  Driver.ActiveVoices = Module.ChannelCount;
  GusReset();
  Sequencer.InitialSpeed = Speed;
  GusSetTimer();
  GusSetPans();
  const std::vector<Span> samples = CheckSamples(song, card);

  StartWatch starts;
  machine.SetPortTap([&starts](const host::Machine::PortAccess& a) { starts.See(a); });
  fuzz::SongModel model(song);
  Span playing[32] = {};  // the sample each voice last started: none yet
  uint8_t info[32];
  uint32_t stepBefore[32];
  int rows = 0, startCount = 0, soundingChecks = 0;
  for (tick = 0; tick < kTicks; ++tick) {
    for (int c = 0; c < 32; ++c) {
      info[c] = Channels[c].info;
      stepBefore[c] = Channels[c].step;
    }
    const bool rowTick = model.Tick(info);
    rows += rowTick;
    PlayerTick();
    card.RenderUntil(machine.Now());
    if (SongPosition.order != model.order() || SongPosition.row != model.row()) {
      Finding("the song is at order %u row %u, the sequencer's rules lead to order %u row %u",
              SongPosition.order, SongPosition.row, model.order(), model.row());
    }
    if (Speed != model.speed())
      Finding("speed %u, the song's commands set %u", Speed, model.speed());
    const uint32_t started = starts.TakeStarted();
    for (int c = 0; c < Module.ChannelCount; ++c) {
      if (started >> c & 1) {
        playing[c] = StartedSample(c, Channels[c], samples);
        CheckStart(c, Channels[c], starts.written(c), playing[c]);
        ++startCount;
      }
      soundingChecks += Channels[c].active == 1 && Channels[c].instrument != 0;
      CheckVoice(c, Channels[c], card.voice(c), playing[c], card,
                 rowTick ? std::optional<uint32_t>(stepBefore[c]) : std::nullopt);
    }
    for (int v = Module.ChannelCount; v < host::Gf1::kVoiceCount; ++v) {
      if (card.voice(v).running())
        Finding("voice %d runs, the song has %u channels", v, Module.ChannelCount);
    }
    machine.AdvanceTo(machine.Now() + song.tickMicroseconds * host::kMicrosecond);
  }
  machine.SetPortTap({});
  tick = -1;
  if (std::getenv("ZORVA_FUZZ_VERBOSE")) {
    std::fprintf(stderr,
                 "song: %u channels, %zu orders, %zu instruments, %zu patterns; %d rows, "
                 "%d starts, %d sounding voice checks\n",
                 Module.ChannelCount, song.orders.size(), song.instruments.size(),
                 song.patterns.size(), rows, startCount, soundingChecks);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::BeginInput();
  const fuzz::Song song = fuzz::SongFromRecipe(data, size);
  fuzz::WriteDataFile(song.file.data(), song.file.size());
  fuzz::PcSetup setup;
  setup.card = true;
  fuzz::Pc pc(setup);
  pc.RunOrAbort([&] { PlayTheSong(song, pc); });
  return 0;
}

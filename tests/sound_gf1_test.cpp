// The emulated GF1 as a program drives it through its ports: pitch, level and pan of a voice
// measured from the rendered audio, one-shot and looped playback, the output rate, the timers
// and the interrupt line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/hw.h"
#include "support/sound_machine.h"

namespace {

using testing_support::SoundMachine;

constexpr uint16_t kBase = 0x240;

void Select(uint8_t voice) {
  hw::Out8(kBase + 0x102, voice);
}
void Reg8(uint8_t reg, uint8_t value) {
  hw::Out8(kBase + 0x103, reg);
  hw::Out8(kBase + 0x105, value);
}
void Reg16(uint8_t reg, uint16_t value) {
  hw::Out8(kBase + 0x103, reg);
  hw::Out16(kBase + 0x104, value);
}
uint8_t Read8(uint8_t reg) {
  hw::Out8(kBase + 0x103, reg);
  return hw::In8(kBase + 0x105);
}
uint16_t Read16(uint8_t reg) {
  hw::Out8(kBase + 0x103, reg);
  return hw::In16(kBase + 0x104);
}
void Poke(uint32_t address, uint8_t value) {
  Reg16(0x43, uint16_t(address));
  Reg8(0x44, uint8_t(address >> 16));
  hw::Out8(kBase + 0x107, value);
}
void Address(uint8_t highReg, uint32_t byteAddress) {
  Reg16(highReg, uint16_t((byteAddress >> 7) & 0x1FFF));
  Reg16(uint8_t(highReg + 1), uint16_t((byteAddress & 0x7F) << 9));
}
uint32_t ReadPosition() {
  return uint32_t(Read16(0x8A) & 0x1FFF) << 16 | Read16(0x8B);  // 20.9
}

// Out of reset with the DAC and interrupts on, line out enabled, voices stopped.
void StartCard(int voices = 14) {
  Reg8(0x4C, 0);
  Reg8(0x4C, 7);
  hw::Out8(kBase, 0x08);
  Reg8(0x0E, uint8_t(0xC0 | (voices - 1)));
  for (int v = 0; v < 32; ++v) {
    Select(uint8_t(v));
    Reg8(0x00, 3);
    Reg16(0x09, 0);
  }
}

struct VoiceSetup {
  uint32_t start = 0;
  uint32_t loopStart = 0;
  uint32_t end = 0;
  uint8_t control = 0;
  uint16_t frequency = 0x400;
  uint16_t volumeIndex = 0xFFF;
  uint8_t pan = 0;
};

void Play(uint8_t voice, const VoiceSetup& s) {
  Select(voice);
  Reg16(0x01, s.frequency);
  Reg16(0x09, uint16_t(s.volumeIndex << 4));
  Reg8(0x0C, s.pan);
  Address(0x0A, s.start);
  Address(0x02, s.loopStart);
  Address(0x04, s.end);
  Reg8(0x00, s.control);
}

// Lets virtual time pass with nothing on the bus.
void Wait(host::Time duration) {
  host::Machine& m = host::Machine::Current();
  m.AdvanceTo(m.Now() + duration);
}

std::vector<double> Channel(const std::vector<int16_t>& stereo, int side, size_t from = 0) {
  std::vector<double> out;
  for (size_t i = from * 2 + side; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

double Rms(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// From the first to the last rising zero crossing, interpolated between samples.
double Frequency(const std::vector<double>& x, double rate) {
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < x.size(); ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double t = double(i - 1) + -x[i - 1] / (x[i] - x[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * rate / (last - first);
}

double Decibels(double ratio) {
  return 20 * std::log10(ratio);
}

// A 64-sample sine of amplitude 100 at address 0, looped.
void LoadSine() {
  for (int i = 0; i < 64; ++i) {
    Poke(uint32_t(i), uint8_t(int8_t(std::lround(100 * std::sin(2 * M_PI * i / 64)))));
  }
  Poke(64, 0);
}

TEST(Gf1, VoicePlaysAtItsFrequencyAndVolume) {
  struct Case {
    uint16_t frequency;  // register 0x01
    int voices;
    uint16_t volumeIndex;
  };
  const Case cases[] = {{1486, 14, 0xFFF}, {1486, 14, 0xDF8}, {3000, 20, 0xC00}, {700, 32, 0x900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fc " << c.frequency << " voices " << c.voices);
    SoundMachine pc;
    pc.Run([&] {
      StartCard(c.voices);
      LoadSine();
      Play(0, {.end = 64, .control = 0x08, .frequency = c.frequency, .volumeIndex = c.volumeIndex});
      Wait(host::kSecond);
    });
    const auto& audio = pc.audio();
    const double rate = 617400.0 / c.voices;
    ASSERT_NEAR(pc.rate(), rate, 1e-9);
    const std::vector<double> left = Channel(audio, 0, 1000);
    const double expectedHz = (c.frequency >> 1) / 512.0 * rate / 64;
    EXPECT_NEAR(Frequency(left, rate), expectedHz, expectedHz * 1e-4);
    // Amplitude 100 of 127 at 16-bit scale, times the card's logarithmic gain.
    const double gain = std::pow(1.002709201, -(4095.0 - c.volumeIndex));
    const double expectedRms = 100 * 256 * gain / std::sqrt(2.0);
    EXPECT_NEAR(Decibels(Rms(left) / expectedRms), 0, 0.5);
    EXPECT_LT(Rms(Channel(audio, 1, 1000)), 1.0);  // pan 0 is full left
  }
}

TEST(Gf1, VolumeZeroIsSilent) {
  SoundMachine pc;
  pc.Run([] {
    StartCard();
    LoadSine();
    Play(0, {.end = 64, .control = 0x08, .volumeIndex = 0});
    Wait(100 * host::kMillisecond);
  });
  for (int16_t s : pc.audio()) ASSERT_EQ(s, 0);
}

TEST(Gf1, PanKeepsThePowerConstant) {
  std::vector<double> lefts, rights;
  for (uint8_t pan = 0; pan < 16; ++pan) {
    SoundMachine pc;
    pc.Run([&] {
      StartCard();
      LoadSine();
      Play(0, {.end = 64, .control = 0x08, .frequency = 1486, .pan = pan});
      Wait(200 * host::kMillisecond);
    });
    lefts.push_back(Rms(Channel(pc.audio(), 0, 100)));
    rights.push_back(Rms(Channel(pc.audio(), 1, 100)));
  }
  const double full = std::hypot(lefts[0], rights[0]);
  for (int pan = 0; pan < 16; ++pan) {
    SCOPED_TRACE(pan);
    EXPECT_NEAR(std::hypot(lefts[pan], rights[pan]) / full, 1.0, 0.01);
    if (pan > 0) {
      EXPECT_LT(lefts[pan], lefts[pan - 1]);
      EXPECT_GT(rights[pan], rights[pan - 1]);
    }
  }
  EXPECT_LT(rights[0], 1.0);
  EXPECT_LT(lefts[15], 1.0);
  EXPECT_NEAR(lefts[7] / rights[7], rights[8] / lefts[8], 1e-3);  // 7 and 8 mirror each other
}

TEST(Gf1, OneShotStopsAtItsEndAndHoldsThere) {
  SoundMachine pc;
  uint8_t control = 0;
  uint32_t position = 0;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a < 1000; ++a) Poke(1000 + a, 60);  // a DC sample at 1000..1999
    Poke(2000, 0);
    Play(0, {.start = 1000, .loopStart = 1000, .end = 2000, .control = 0x00});
    Wait(100 * host::kMillisecond);
    Select(0);
    control = Read8(0x80);
    position = ReadPosition();
  });
  EXPECT_EQ(control & 0x01, 0x01) << "stopped";
  EXPECT_EQ(position, 2000u << 9) << "held at the end";
  const std::vector<double> left = Channel(pc.audio(), 0);
  ASSERT_GT(left.size(), 3000u);
  // 1000 frames of the sample (and the one or two frames in which the voice, set up but not yet
  // started, already stood on its first byte), then the byte at its end address (0).
  size_t first = 0;
  while (left[first] == 0) ++first;
  size_t last = first;
  while (left[last] != 0) ++last;
  EXPECT_GE(last - first, 1000u);
  EXPECT_LE(last - first, 1003u);
  for (size_t i = last; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
}

TEST(Gf1, LoopedVoiceStaysInItsLoop) {
  SoundMachine pc;
  uint8_t control = 0xFF;
  std::vector<uint32_t> positions;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a < 100; ++a) Poke(a, uint8_t(a));  // a ramp
    Play(0, {.start = 0, .loopStart = 20, .end = 100, .control = 0x08});
    for (int i = 0; i < 50; ++i) {
      Wait(7 * host::kMillisecond);
      Select(0);
      positions.push_back(ReadPosition() >> 9);
    }
    control = Read8(0x80);
  });
  EXPECT_EQ(control & 0x03, 0) << "still running";
  for (uint32_t p : positions) {
    EXPECT_GE(p, 20u);
    EXPECT_LT(p, 100u);
  }
  // After the first pass the output repeats every 80 frames.
  const std::vector<double> left = Channel(pc.audio(), 0);
  for (size_t i = 1000; i < 2000; ++i) ASSERT_EQ(left[i], left[i + 80]) << i;
}

TEST(Gf1, BidirectionalLoopTurnsRound) {
  SoundMachine pc;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a <= 100; ++a) Poke(a, uint8_t(a));
    Play(0, {.start = 0, .loopStart = 0, .end = 100, .control = 0x18});
    Wait(50 * host::kMillisecond);
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  // Up and down: a triangle of period 200 frames.
  size_t peak = 0;
  while (left[peak + 1] >= left[peak]) ++peak;
  for (size_t i = peak; i < peak + 90; ++i) ASSERT_GT(left[i], left[i + 1]) << i;
  for (size_t i = peak; i < peak + 1000; ++i) ASSERT_NEAR(left[i], left[i + 200], 1) << i;
}

TEST(Gf1, SixteenBitVoiceReadsWordsInItsBank) {
  SoundMachine pc;
  pc.Run([&] {
    StartCard();
    // Word address 0x40010 of bank 1 lies at byte 0x40000 | (0x00010 << 1).
    for (uint32_t w = 0; w < 8; ++w) {
      Poke(0x40020 + 2 * w, 0x00);
      Poke(0x40021 + 2 * w, 0x40);  // 0x4000 = 16384
    }
    Play(0, {.start = 0x40010, .loopStart = 0x40010, .end = 0x40018, .control = 0x0C});
    Wait(10 * host::kMillisecond);
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  // Full volume (index 4095) is 0.998 of full scale.
  EXPECT_NEAR(left.back(), 16384 * 511.0 / 512, 2);
}

TEST(Gf1, OutputRateFollowsTheActiveVoices) {
  for (int voices : {14, 20, 32}) {
    SoundMachine pc;
    pc.Run([&] {
      StartCard(voices);
      pc.ClearAudio();
      Wait(host::kSecond);
    });
    EXPECT_NEAR(double(pc.audio().size() / 2), 617400.0 / voices, 1.0) << voices;
  }
}

// A register write takes effect on the first frame at or after it, and a voice that is stopped
// and started again between frames is not heard to stop: the player's tick does this to every
// voice.
TEST(Gf1, StopAndRestartBetweenFramesIsNotHeard) {
  SoundMachine pc;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a <= 4000; ++a)
      Poke(a, 80);  // the byte after the loop too: it is interpolated
    Play(0, {.start = 0, .loopStart = 0, .end = 4000, .control = 0x08, .frequency = 0x200});
    for (int tick = 0; tick < 50; ++tick) {
      Wait(20 * host::kMillisecond);
      Select(0);
      Reg8(0x00, 3);
      for (int i = 0; i < 7; ++i) hw::In8(kBase);
      Reg8(0x00, 3);
      Reg16(0x01, 0x200);
      Reg16(0x09, 0xFFF0);
      Reg8(0x00, 8);
      for (int i = 0; i < 7; ++i) hw::In8(kBase);
      Reg8(0x00, 8);
    }
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  size_t first = 0;
  while (left[first] == 0) ++first;
  for (size_t i = first + 1; i < left.size(); ++i) ASSERT_EQ(left[i], left[first]) << i;
}

TEST(Gf1, VolumeWriteLandsOnItsFrame) {
  SoundMachine pc;
  host::Time written = 0;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a < 100; ++a) Poke(a, 64);
    Play(0, {.start = 0, .loopStart = 0, .end = 100, .control = 0x08, .frequency = 0});
    Wait(5 * host::kMillisecond);
    Select(0);
    hw::Out8(kBase + 0x103, 0x09);
    hw::Out8(kBase + 0x104, 0x00);
    hw::Out8(kBase + 0x105, 0x00);  // the write happens here, with the high byte
    written = host::Machine::Current().Now();
    Wait(5 * host::kMillisecond);
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  size_t change = 0;
  while (left[change] == 0) ++change;
  while (change < left.size() && left[change] != 0) ++change;
  ASSERT_LT(change, left.size());
  // Frames fall every 14 / 617400 s on the card's own grid, which started at power-on.
  const double frame = 14.0 / 617400 * 1e12;
  EXPECT_EQ(double(change), std::ceil(double(written) / frame));
}

// The mixer's vector path against its one-frame-at-a-time path: voices forward, backward and
// turning round, slow and fast, 8-bit and 16-bit, at the top of sample memory, at every kind of
// volume and pan, with writes between the frames.
TEST(Gf1, WideAndNarrowMixingGiveTheSameSamples) {
  const VoiceSetup voices[] = {
      {.start = 0, .loopStart = 0, .end = 3000, .control = 0x00, .frequency = 0x400},
      {.start = 100, .loopStart = 50, .end = 900, .control = 0x08, .frequency = 0x7FE, .pan = 15},
      {.start = 10,
       .loopStart = 0,
       .end = 700,
       .control = 0x18,
       .frequency = 0x306,
       .volumeIndex = 0x8A0,
       .pan = 5},
      {.start = 2000,
       .loopStart = 1200,
       .end = 2500,
       .control = 0x48,
       .frequency = 0x1FF,
       .volumeIndex = 0x0FF,
       .pan = 9},
      {.start = 0,
       .loopStart = 300,
       .end = 2900,
       .control = 0x08,
       .frequency = 0xC02,
       .volumeIndex = 0xE37,
       .pan = 3},
      {.start = 0xFFE00,
       .loopStart = 0xFFD00,
       .end = 0xFFFFF,
       .control = 0x08,
       .frequency = 0x3F0,
       .pan = 12},
      {.start = 0x40000,
       .loopStart = 0x40000,
       .end = 0x40400,
       .control = 0x0C,
       .frequency = 0x555,
       .volumeIndex = 0xC80,
       .pan = 7},
      {.start = 500,
       .loopStart = 400,
       .end = 600,
       .control = 0x58,
       .frequency = 0x2A0,
       .volumeIndex = 0x400,
       .pan = 10},
  };
  auto render = [&](bool wide) {
    host::gf1::AllowWideMix(wide);
    SoundMachine pc;
    pc.Run([&] {
      StartCard();
      for (uint32_t a = 0; a < 3000; ++a) Poke(a, uint8_t(a * 37 ^ a >> 3));
      for (uint32_t a = 0xFFC00; a < 0x100000; ++a) Poke(a, uint8_t(a * 11));
      for (uint32_t a = 0x40000; a < 0x40900; ++a) Poke(a, uint8_t(a * 5 + 3));
      for (int v = 0; v < int(std::size(voices)); ++v) Play(uint8_t(v), voices[v]);
      for (int tick = 0; tick < 12; ++tick) {
        Wait(3 * host::kMillisecond + tick * 77 * host::kMicrosecond);
        Select(uint8_t(tick % 8));
        Reg16(0x01, uint16_t(0x180 + tick * 0x95));
        Reg16(0x09, uint16_t((0x700 + tick * 0x80) << 4));
      }
    });
    host::gf1::AllowWideMix(true);
    return pc.audio();
  };
  const std::vector<int16_t> narrow = render(false);
  const std::vector<int16_t> wide = render(true);
  ASSERT_EQ(wide.size(), narrow.size());
  EXPECT_GT(Rms(Channel(wide, 0)), 1000.0);
  EXPECT_GT(Rms(Channel(wide, 1)), 1000.0);
  for (size_t i = 0; i < wide.size(); ++i) ASSERT_EQ(wide[i], narrow[i]) << "sample " << i;
}

// Each voice is brought up to date by itself when it is written; the frames of each change are
// still the frames at or after the writes, whatever the other voices do meanwhile.
TEST(Gf1, WritesToEachVoiceLandOnTheirFrames) {
  SoundMachine pc;
  host::Time silenced1 = 0, silenced0 = 0;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a < 100; ++a) Poke(a, 64);
    for (uint32_t a = 200; a < 300; ++a) Poke(a, 32);
    Play(0, {.start = 0, .loopStart = 0, .end = 99, .control = 0x08, .frequency = 0x300});
    Play(1, {.start = 200, .loopStart = 200, .end = 299, .control = 0x08, .frequency = 0x300});
    Wait(3 * host::kMillisecond);
    Select(1);
    Reg16(0x09, 0);
    silenced1 = host::Machine::Current().Now();
    Wait(2 * host::kMillisecond);
    Select(0);
    (void)Read16(0x8A);  // a look at the voice brings it up to date too
    Wait(700 * host::kMicrosecond);
    Reg8(0x4C, 7);  // heard by every voice: the whole output comes up to date
    Wait(900 * host::kMicrosecond);
    Reg16(0x09, 0);
    silenced0 = host::Machine::Current().Now();
    Wait(2 * host::kMillisecond);
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  const double frame = 14.0 / 617400 * 1e12;
  const size_t first = size_t(std::ceil(double(silenced1) / frame));
  const size_t second = size_t(std::ceil(double(silenced0) / frame));
  ASSERT_LT(second + 10, left.size());
  // 64 and 32 at full volume, 64 alone, then nothing.
  EXPECT_NEAR(left[first - 1], 96 * 256 * 511.0 / 512, 2);
  EXPECT_NEAR(left[first], 64 * 256 * 511.0 / 512, 2);
  EXPECT_EQ(left[second - 1], left[first]);
  EXPECT_EQ(left[second], 0);
}

// A one-shot voice that has stopped holds the byte it stopped on, however the output is taken
// out meanwhile, until it is started again.
TEST(Gf1, AStoppedVoiceHoldsItsLastSampleUntilItStartsAgain) {
  SoundMachine pc;
  host::Time moved = 0;
  pc.Run([&] {
    StartCard();
    for (uint32_t a = 0; a < 50; ++a) Poke(a, 20);
    Poke(50, 90);  // where it stops
    Play(0, {.start = 0, .loopStart = 0, .end = 50, .control = 0x00, .frequency = 0x400});
    for (int i = 0; i < 5; ++i) {
      Wait(1 * host::kMillisecond + i * 333 * host::kMicrosecond);
      pc.card().RenderUntil(host::Machine::Current().Now());
    }
    Select(0);
    Reg16(0x0A, 0);  // back to the start, where it stands until it runs: it is heard there
    moved = host::Machine::Current().Now();
    Reg16(0x0B, 0);
    Reg8(0x00, 0x00);
    Wait(1 * host::kMillisecond);
  });
  const std::vector<double> left = Channel(pc.audio(), 0);
  const double frame = 14.0 / 617400 * 1e12;
  const size_t back = size_t(std::ceil(double(moved) / frame));
  const double held = std::round(90 * 256 * 511.0 / 512);
  size_t stop = 0;
  while (stop < back && left[stop] != held) ++stop;
  EXPECT_GT(back - stop, 150u);
  for (size_t i = stop; i < back; ++i) ASSERT_EQ(left[i], held) << i;
  EXPECT_NEAR(left[back], 20 * 256 * 511.0 / 512, 2);
}

// ---------------------------------------------------------------------------------------------
// Timers and the interrupt line

std::vector<host::Time> Ticks;

void TimerHandler() {
  Ticks.push_back(host::Machine::Current().Now());
  hw::In8(kBase + 6);
  Reg8(0x45, 0);
  Reg8(0x45, 0x08 | 0x04);
  hw::Out8(0xA0, 0x20);
  hw::Out8(0x20, 0x20);
}

void InstallHandler(uint8_t vector) {
  const hw::FarPtr handler = hw::InterruptHandlerVector(&TimerHandler);
  hw::Write16(hw::FarPtr(0, uint16_t(vector * 4)), handler.offset);
  hw::Write16(hw::FarPtr(0, uint16_t(vector * 4 + 2)), handler.segment);
}

void LatchIrq(uint8_t code) {
  hw::Out8(kBase, 0x40);
  hw::Out8(kBase + 0x0B, code);
  hw::Out8(kBase, 0x08);
}

TEST(Gf1, TimersFireAtTheirPeriods) {
  struct Case {
    int timer;
    uint8_t count;
    host::Time period;
  };
  const Case cases[] = {{2, 194, 62 * 320 * host::kMicrosecond},
                        {2, 0, 256 * 320 * host::kMicrosecond},
                        {1, 131, 125 * 80 * host::kMicrosecond}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    Ticks.clear();
    SoundMachine pc;
    host::Time started = 0;
    pc.Run([&] {
      hw::DisableInterrupts();
      StartCard();
      LatchIrq(2);  // IRQ 5
      InstallHandler(0x0D);
      hw::Out8(0x21, uint8_t((hw::In8(0x21) & ~0x20) | 0x01));  // line 5 on, the PIT off
      Reg8(c.timer == 1 ? 0x46 : 0x47, c.count);
      Reg8(0x45, c.timer == 1 ? 0x04 : 0x08);
      hw::Out8(kBase + 8, 4);
      hw::Out8(kBase + 9, c.timer == 1 ? 1 : 2);
      started = host::Machine::Current().Now();
      hw::EnableInterrupts();
      while (Ticks.size() < 20) hw::Halt();
    });
    ASSERT_EQ(Ticks.size(), 20u);
    for (size_t i = 0; i < Ticks.size(); ++i) {
      EXPECT_EQ(Ticks[i], started + (i + 1) * c.period) << i;
    }
  }
}

TEST(Gf1, NewCountTakesEffectAtTheNextReload) {
  Ticks.clear();
  SoundMachine pc;
  host::Time started = 0;
  pc.Run([&] {
    hw::DisableInterrupts();
    StartCard();
    LatchIrq(2);
    InstallHandler(0x0D);
    hw::Out8(0x21, uint8_t((hw::In8(0x21) & ~0x20) | 0x01));
    Reg8(0x47, 194);
    Reg8(0x45, 0x08);
    hw::Out8(kBase + 8, 4);
    hw::Out8(kBase + 9, 2);
    started = host::Machine::Current().Now();
    hw::EnableInterrupts();
    Wait(10 * host::kMillisecond);
    Reg8(0x47, 204);  // in the middle of the first period
    while (Ticks.size() < 3) hw::Halt();
  });
  const host::Time first = 62 * 320 * host::kMicrosecond;
  const host::Time next = 52 * 320 * host::kMicrosecond;
  EXPECT_EQ(Ticks[0], started + first);
  EXPECT_EQ(Ticks[1], started + first + next);
  EXPECT_EQ(Ticks[2], started + first + 2 * next);
}

// The card interrupts on the line that its IRQ latch selects, through an unmasked controller
// line; latch code 0 connects none.
TEST(Gf1, InterruptGoesToTheLatchedLine) {
  struct Case {
    uint8_t latchCode;
    int unmask;  // the bus line opened at the controllers (0: none)
    uint8_t vector;
    bool expected;
  };
  const Case cases[] = {
      {2, 5, 0x0D, true},   // IRQ 5
      {4, 7, 0x0F, true},   // IRQ 7: the latch, not the power-on line, decides
      {2, 0, 0x0D, false},  // masked at the controller
      {5, 11, 0x73, true},  // on the slave
      {1, 0, 0x0A, true},   // IRQ 2 arrives through the slave's line 1 and the BIOS
      {0, 5, 0x0D, false},  // no line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.latchCode));
    Ticks.clear();
    SoundMachine pc({}, {.port = kBase, .irq = 5});
    pc.Run([&] {
      hw::DisableInterrupts();
      StartCard();
      LatchIrq(c.latchCode);
      InstallHandler(c.vector);
      if (c.unmask != 0 && c.unmask < 8) {
        hw::Out8(0x21, uint8_t(hw::In8(0x21) & ~(1 << c.unmask)));
      } else if (c.unmask >= 8) {
        hw::Out8(0xA1, uint8_t(hw::In8(0xA1) & ~(1 << (c.unmask - 8))));
      }
      Reg8(0x47, 194);
      Reg8(0x45, 0x08);
      hw::Out8(kBase + 9, 2);
      hw::EnableInterrupts();
      Wait(100 * host::kMillisecond);
    });
    EXPECT_EQ(!Ticks.empty(), c.expected);
    if (c.expected) {
      EXPECT_EQ(Ticks.size(), 5u);
    }
  }
}

TEST(Gf1, CardIsAbsentAtOtherPorts) {
  SoundMachine pc;
  uint8_t status = 0, data = 0;
  pc.Run([&] {
    StartCard();
    status = hw::In8(0x226);
    hw::Out8(0x323, 0x4C);
    data = hw::In8(0x325);
  });
  EXPECT_EQ(status, 0xFF);
  EXPECT_EQ(data, 0xFF);
}

TEST(Gf1, StatusShowsTheExpiredTimer) {
  SoundMachine pc;
  uint8_t before = 0, irqStatus = 0, adlib = 0, afterAck = 0;
  pc.Run([&] {
    StartCard();
    Reg8(0x47, 250);
    Reg8(0x45, 0x08);
    hw::Out8(kBase + 8, 4);
    hw::Out8(kBase + 9, 2);
    before = hw::In8(kBase + 6);
    Wait(3 * host::kMillisecond);
    irqStatus = hw::In8(kBase + 6);
    adlib = hw::In8(kBase + 8);
    Reg8(0x45, 0);
    hw::Out8(kBase + 9, 0x80);
    afterAck = hw::In8(kBase + 6) | hw::In8(kBase + 8);
  });
  EXPECT_EQ(before, 0);
  EXPECT_EQ(irqStatus, 0x08);
  EXPECT_EQ(adlib, 0xA0);
  EXPECT_EQ(afterAck, 0);
}

}  // namespace

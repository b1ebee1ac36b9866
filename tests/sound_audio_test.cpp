// The native program's audio out: the WAV file holds the card's output sample for sample and is
// the same on every run; the device queue's regulator keeps the sound flowing, with little delay,
// against a device whose clock drifts from the wall clock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "app/audio_device.h"
#include "app/audio_interpolator.h"
#include "app/audio_pump.h"
#include "app/audio_regulator.h"
#include "app/audio_wav.h"
#include "sound/gus.h"
#include "support/s3m_builder.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"

namespace {

using testing_support::Note;
using testing_support::PrepareSound;
using testing_support::S3mInstrument;
using testing_support::S3mModule;
using testing_support::S3mPattern;
using testing_support::SoundMachine;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> NoteSong(int channels) {
  S3mModule module;
  module.Channels(channels);
  S3mInstrument saw{.loopBegin = 0, .loopEnd = 100, .flags = 1};
  for (int i = 0; i <= 100; ++i) saw.sample.push_back(uint8_t(28 + 2 * (i % 100)));
  module.instruments = {saw};
  S3mPattern pattern;
  for (int c = 0; c < channels; ++c) {
    pattern.entries.push_back(
        {.row = uint8_t(c), .channel = uint8_t(c), .note = Note(4, c % 12), .instrument = 1});
  }
  module.patterns = {pattern};
  return module.Build();
}

std::filesystem::path TempWav(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string("zorva-") + name + "-" + std::to_string(::getpid()) + ".wav");
}

void PlaySeconds(SoundMachine& pc, int seconds) {
  pc.Run([&] {
    PrepareSound();
    ASSERT_TRUE(SoundStart());
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(host::Time(seconds) * host::kSecond);
  });
}

// At 14 voices the card runs at 44,100 Hz: the file holds its samples unchanged, as many as the
// virtual time the run lasted.
TEST(AudioOut, WavHoldsTheCardsOwnSamples) {
  const auto path = TempWav("own");
  SoundMachine pc(NoteSong(4));
  std::string error;
  std::unique_ptr<app::WavWriter> wav = app::WavWriter::Create(path, &error);
  ASSERT_TRUE(wav) << error;
  std::vector<int16_t> card;
  pc.card().SetAudioSink([&](const int16_t* frames, size_t count, double rate) {
    card.insert(card.end(), frames, frames + 2 * count);
    wav->Write(frames, count, rate);
  });
  PlaySeconds(pc, 2);
  pc.card().RenderUntil(pc.machine().Now());
  pc.card().Flush();
  ASSERT_TRUE(wav->Close());
  const std::vector<uint8_t> file = ReadFile(path);
  std::filesystem::remove(path);
  ASSERT_EQ(file.size(), 44 + card.size() * 2);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(file, 24), 44100u);
  EXPECT_EQ(Le32(file, 40), card.size() * 2);
  EXPECT_EQ(std::memcmp(file.data() + 44, card.data(), card.size() * 2), 0);
  EXPECT_NEAR(double(card.size() / 2), 2 * 44100.0, 1);
}

// The program itself, twice: with 20 voices the card runs at 30,870 Hz and the file is
// converted; it is the same on every run and as long as the run.
TEST(AudioOut, WavIsTheSameOnEveryRun) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  const auto dir =
      std::filesystem::temp_directory_path() / ("zorva-wav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> song = NoteSong(20);
  song.resize(std::max<size_t>(song.size(), 377401), 0);
  std::ofstream(dir / "zorva.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
  std::vector<uint8_t> files[2];
  for (int run = 0; run < 2; ++run) {
    const auto wav = dir / ("run" + std::to_string(run) + ".wav");
    const std::string command = std::string(binary) + " --headless --dir=" + dir.string() +
                                " --menu=143 --time-limit=3s --wav=" + wav.string() +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 124);  // stopped by the time limit
    files[run] = ReadFile(wav);
  }
  std::filesystem::remove_all(dir);
  ASSERT_GT(files[0].size(), 44u);
  EXPECT_EQ(files[0], files[1]);
  EXPECT_NEAR(double(files[0].size() - 44) / 4, 3 * 44100.0, 2);
  int16_t peak = 0;
  for (size_t i = 44; i + 1 < files[0].size(); i += 2) {
    peak = std::max<int16_t>(peak, int16_t(files[0][i] | files[0][i + 1] << 8));
  }
  EXPECT_GT(peak, 1000);
}

// The volume is the sound device's alone: what the device gets is the card's output scaled.
TEST(AudioOut, TheVolumeScalesWhatTheDevicePlays) {
  const auto file =
      std::filesystem::temp_directory_path() / ("zorva-device-" + std::to_string(::getpid()));
  setenv("SDL_AUDIODRIVER", "disk", 1);  // writes what it plays into a file
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    std::string error;
    auto device = app::AudioDevice::Open("", &error);
    ASSERT_TRUE(device) << error;
    device->SetVolume(40);
    const std::vector<int16_t> half(2 * 480, 16384);  // 10 ms at half the full scale
    for (int i = 0; i < 30; ++i) device->Write(half.data(), 480, 48000);
    device->Drain();
  }
  for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) {
    unsetenv(name);
  }
  const std::vector<uint8_t> bytes = ReadFile(file);
  std::filesystem::remove(file);
  std::vector<float> played(bytes.size() / sizeof(float));
  std::memcpy(played.data(), bytes.data(), played.size() * sizeof(float));
  std::vector<float> sounding;
  for (float v : played) {
    if (v != 0) sounding.push_back(v);
  }
  ASSERT_GT(sounding.size(), 1000u);
  std::nth_element(sounding.begin(), sounding.begin() + sounding.size() / 2, sounding.end());
  EXPECT_NEAR(sounding[sounding.size() / 2], 0.5 * 0.4, 0.005);
}

// The device's interpolator: at the card's own rate the samples pass as they are (16 frames
// late); to another rate, or a hair off 1, a tone comes out as the same tone, 60 dB clean.
TEST(AudioOut, TheDevicesInterpolatorKeepsTheTone) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < 200; ++i) {
    ramp.push_back(int16_t(i * 100));
    ramp.push_back(int16_t(-i * 50));
  }
  app::SoundInterpolator same(44100);
  std::vector<float> out;
  same.Convert(ramp.data(), 200, 44100, &out);
  ASSERT_EQ(out.size(), 400u);
  for (size_t i = 32; i < out.size(); ++i) EXPECT_EQ(out[i], ramp[i - 32] / 32768.0f) << i;

  struct Case {
    double in, out, correction, tone, worst;
  };
  const Case cases[] = {
      {44100, 48000, 1.0, 1000, 0.001},    {44100, 48000, 1.002, 1000, 0.001},
      {44100, 44100, 0.998, 1000, 0.001},  {44100, 48000, 1.0, 12000, 0.003},
      {19293.75, 48000, 1.0, 5000, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " to " + std::to_string(c.out) + " at " +
                 std::to_string(c.tone));
    const int n = int(c.in);  // a second
    std::vector<int16_t> tone;
    for (int i = 0; i < n; ++i) {
      const auto v = int16_t(std::lround(16000 * std::sin(2 * M_PI * c.tone * i / c.in)));
      tone.push_back(v);
      tone.push_back(v);
    }
    app::SoundInterpolator interpolator(c.out);
    out.clear();
    // In the pump's portions of 2 ms.
    for (int at = 0; at < n; at += int(c.in / 500)) {
      const int portion = std::min(int(c.in / 500), n - at);
      interpolator.Convert(tone.data() + 2 * at, size_t(portion), c.in, &out, c.correction);
    }
    const double rate = c.out * c.correction;
    EXPECT_NEAR(double(out.size() / 2), n * rate / c.in, 2);
    double worst = 0;
    for (size_t k = 200; k < out.size() / 2 - 200; ++k) {
      const double at = double(k) * c.in / rate - 16;  // the input frame output k stands for
      const double ideal = 16000 * std::sin(2 * M_PI * c.tone * at / c.in) / 32768;
      worst = std::max(worst, std::abs(out[2 * k] - ideal));
    }
    EXPECT_LT(worst, c.worst);  // of a tone at half the full scale: 60 dB under it
  }
}

// The interactive front end's rhythm: the emulated PC runs a pacing step's worth of virtual time
// in a burst (a fraction of a millisecond), then sleeps until the wall clock reaches its end,
// waking a little late; the device queues the step's output at once. The device pulls its
// buffer of 240 frames at 48 kHz whenever the last is done, by a clock of its own.
struct QueueRun {
  uint64_t starved = 0;              // device buffers that found the queue short
  uint64_t dry = 0;                  // as the regulator estimates them
  uint64_t dropped = 0;              // writes left out: the device was too far behind
  double lowest = 1e9, highest = 0;  // queue level once settled, in seconds
};

QueueRun SimulateQueue(double deviceDrift, double minutes) {
  constexpr double kDeviceRate = 48000, kBuffer = 240 / kDeviceRate;
  constexpr double kStep = 0.004, kPump = 0.004;
  app::QueueRegulator regulator(kBuffer);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> wake(0, 0.002), burst(0.0001, 0.001);
  double queued = 0;  // seconds of device output
  bool playing = false;
  double nextPull = 0;
  QueueRun run;
  double produced = 0;  // virtual seconds
  for (double stepStart = 0; stepStart < minutes * 60; stepStart += kStep) {
    const double wall = stepStart + wake(random);
    const double length = burst(random);
    // The pushes of this burst, spread over its wall time.
    const int pushes = int(std::round(kStep / kPump));
    for (int i = 0; i < pushes; ++i) {
      const double at = wall + length * i / pushes;
      while (playing && nextPull <= at) {
        if (queued >= kBuffer) {
          queued -= kBuffer;
        } else {
          ++run.starved;  // the device plays silence for the part it did not get
          queued = 0;
        }
        nextPull += kBuffer / (1 + deviceDrift);
      }
      const double level = queued;
      const double chunk = kStep / pushes;
      const auto action = regulator.BeforeWrite(level, playing, at, chunk * regulator.correction());
      if (action == app::QueueRegulator::Action::kPause) playing = false;
      produced += chunk;
      double adding = chunk * regulator.correction();
      if (action == app::QueueRegulator::Action::kDrop) {
        ++run.dropped;
        adding = std::min(adding, regulator.room());
      }
      queued += adding;
      if (regulator.AfterWrite(chunk, queued, playing, at)) {
        playing = true;
        nextPull = at;
      }
      if (produced > 10 && playing) {
        run.lowest = std::min(run.lowest, level);
        run.highest = std::max(run.highest, queued);
      }
    }
  }
  run.dry = regulator.dry();
  return run;
}

TEST(AudioOut, DeviceQueueNeitherRunsDryNorLags) {
  // Crystals of sound devices are within 100 ppm; 1000 ppm is far out; a device timed by the
  // sleeps of a machine may be a per cent or two fast.
  for (double drift : {0.0, 0.0001, -0.0001, 0.001, -0.001, 0.02}) {
    SCOPED_TRACE(drift);
    const QueueRun run = SimulateQueue(drift, 10);
    EXPECT_EQ(run.starved, 0u);
    EXPECT_EQ(run.dry, 0u);
    EXPECT_EQ(run.dropped, 0u);
    EXPECT_GT(run.lowest, 0.003);
    // What is queued, plus the device's own buffer, is the delay: under 25 ms.
    EXPECT_LT(run.highest + 240 / 48000.0, 0.025);
  }
}

// A device that plays slower than a clock (timed by sleeps that oversleep): the rate follows it as
// far as it may, and what it cannot play in time is left out, so the delay stays bounded.
TEST(AudioOut, ADeviceSlowerThanAClockGetsLessNotLater) {
  for (double drift : {-0.02, -0.10}) {  // a sleep that oversleeps, a device far too slow
    SCOPED_TRACE(drift);
    const QueueRun run = SimulateQueue(drift, 2);
    EXPECT_EQ(run.starved, 0u);
    EXPECT_GT(run.dropped, 0u);
    // Never more than the ceiling and the device's buffer.
    EXPECT_LE(run.highest + 240 / 48000.0, app::QueueRegulator::kCeiling + 240 / 48000.0 + 1e-9);
  }
}

}  // namespace

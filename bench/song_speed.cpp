/*
 * Measures the processor time of rendering a song in two ways: by the player running on the
 * emulated machine with its card, and by libopenmpt. Both figures include loading the song and
 * come from the calling thread's own clock, which leaves out waiting and other threads. Each way
 * folds some output samples into a checksum that ends in a volatile. On failure the error text is
 * set and an empty result returned.
 */
#include "bench/song_speed.h"

#include <libopenmpt/libopenmpt.h>
#include <time.h>

#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/host/song_folder.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/module.h"
#include "sound/song_on_card.h"

namespace bench {

namespace {

// Keeps the output from being optimised away.
volatile int64_t sink;

}  // namespace

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

SongRender RenderOnTheCard(const std::vector<char>& song, double seconds, std::string* error) {
  const host::SongFolder folder(song.data(), song.size(), "zorva-bench");
  if (!folder.made()) {
    *error = "cannot make a temporary folder";
    return {};
  }
  host::MachineConfig config;
  config.dosDirectory = folder.path();
  host::QuietHost quiet;
  host::Machine machine(config, quiet);
  machine.vga().SetFrameSink(nullptr);  // the picture is not what is measured
  auto card = host::AttachGf1(machine, {});
  SongRender result;
  int64_t checksum = 0;
  card->SetAudioSink([&](const int16_t* frames, size_t count, double rate) {
    result.frames += count;
    result.rate = rate;
    checksum += frames[0] + frames[2 * count - 1];
  });
  bool loaded = false;
  // The clock starts after the machine is built, so its construction does not count.
  const double start = ThreadSeconds();
  machine.Run([&] {
    PrepareSound();
    if (!SoundStart()) return;
    loaded = true;
    host::Machine& m = host::Machine::Current();
    // The machine's time is in picoseconds: 120 s of song become 1.2e14.
    m.AdvanceTo(m.Now() + host::Time(seconds * 1e12));
    card->RenderUntil(m.Now());
    card->Flush();
  });
  result.cpuSeconds = ThreadSeconds() - start;
  result.seconds = seconds;
  result.voices = int(Driver.ActiveVoices);
  sink = checksum;
  if (!loaded) {
    *error = "the song does not load on the card";
    return {};
  }
  return result;
}

SongRender RenderWithOpenMpt(const std::vector<char>& song, double seconds, std::string* error) {
  SongRender result;
  result.rate = 44100;
  const double start = ThreadSeconds();
  openmpt_module* module = openmpt_module_create_from_memory2(
      song.data(), song.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!module) {
    *error = "libopenmpt cannot read the song";
    return {};
  }
  // -1 repeats the song without end, so one shorter than the wanted time still fills it.
  openmpt_module_set_repeat_count(module, -1);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  std::vector<int16_t> buffer(2 * 1024);
  const uint64_t wanted = uint64_t(seconds * 44100);
  int64_t checksum = 0;
  // Whole blocks of 1024 frames can overshoot a little: 120 s want 5292000 frames, and 5168 full
  // blocks give 5292032. The result's seconds are therefore worked out from the frames delivered,
  // which also holds when a read returns 0 and ends the loop early.
  while (result.frames < wanted) {
    const size_t n = openmpt_module_read_interleaved_stereo(module, 44100, 1024, buffer.data());
    if (n == 0) break;
    result.frames += n;
    checksum += buffer[0] + buffer[2 * n - 1];
  }
  openmpt_module_destroy(module);
  result.cpuSeconds = ThreadSeconds() - start;
  result.seconds = double(result.frames) / 44100;
  sink = checksum;
  return result;
}

}  // namespace bench

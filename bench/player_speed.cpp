// How fast the player renders a song: our module player on the emulated PC with its GF1 (the
// player's ticks in the card's timer interrupt, every register write on the bus, the card's
// voices mixed at its own rate), and the same song through libopenmpt with linear
// interpolation, in the same run. Prints each as a multiple of real time.
//
//   player_speed [MODULE.s3m or zorva.dat] [SECONDS]
#include <libopenmpt/libopenmpt.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/gus_reset.h"
#include "sound/module.h"

namespace {

// The show's song (its data file holds the module at its start) once it is built.
constexpr const char* kSong = ZORVA_SONG;
// Otherwise one of the shared test modules: in $ZORVA_S3M_DIR, or beside the repository.
std::filesystem::path FallbackModule() {
  const char* dir = std::getenv("ZORVA_S3M_DIR");
  const std::filesystem::path folder =
      dir && *dir ? std::filesystem::path(dir)
                  : std::filesystem::path(ZORVA_SOURCE_DIR) / ".." / "shared" / "s3m";
  return folder / "pattern_loop_st321.s3m";
}

class QuietHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

struct Result {
  double wall = 0;
  uint64_t frames = 0;
  double rate = 0;
  double checksum = 0;  // keeps the output alive
};

Result RunOurs(const std::vector<char>& song, double seconds) {
  std::string dir = (std::filesystem::temp_directory_path() / "zorva-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  std::ofstream(std::filesystem::path(dir) / datafile::kName, std::ios::binary)
      .write(song.data(), std::streamsize(song.size()));

  host::MachineConfig config;
  config.dosDirectory = dir;
  QuietHost quiet;
  host::Machine machine(config, quiet);
  machine.vga().SetFrameSink(nullptr);  // the picture is not what is measured
  auto card = host::AttachGf1(machine, {});
  Result result;
  card->SetAudioSink([&](const int16_t* frames, size_t count, double rate) {
    result.frames += count;
    result.rate = rate;
    result.checksum += frames[0] + frames[2 * count - 1];
  });
  const auto start = std::chrono::steady_clock::now();
  machine.Run([&] {
    hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
    Driver.SoundEnabled = 1;
    Driver.GusPort = 0x240;
    Driver.GusIrq = 5;
    hw::DosOpenRead(datafile::kName, &DataFile);
    if (!SoundStart()) {
      std::fprintf(stderr, "player_speed: the song does not load\n");
      std::exit(1);
    }
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::Time(seconds * 1e12));
    card->RenderUntil(m.Now());
    card->Flush();
  });
  result.wall = Seconds(std::chrono::steady_clock::now() - start);
  std::filesystem::remove_all(dir);
  return result;
}

Result RunOpenMpt(const std::vector<char>& song, double seconds) {
  Result result;
  result.rate = 44100;
  const auto start = std::chrono::steady_clock::now();
  openmpt_module* module = openmpt_module_create_from_memory2(
      song.data(), song.size(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (!module) {
    std::fprintf(stderr, "player_speed: libopenmpt cannot read the song\n");
    std::exit(1);
  }
  openmpt_module_set_repeat_count(module, -1);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  std::vector<int16_t> buffer(2 * 1024);
  const uint64_t wanted = uint64_t(seconds * 44100);
  while (result.frames < wanted) {
    const size_t n = openmpt_module_read_interleaved_stereo(module, 44100, 1024, buffer.data());
    if (n == 0) break;
    result.frames += n;
    result.checksum += buffer[0] + buffer[2 * n - 1];
  }
  openmpt_module_destroy(module);
  result.wall = Seconds(std::chrono::steady_clock::now() - start);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1                         ? argv[1]
                           : std::filesystem::exists(kSong) ? kSong
                                                            : FallbackModule().string();
  const double seconds = argc > 2 ? std::atof(argv[2]) : 120;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> song((std::istreambuf_iterator<char>(in)), {});
  if (!in) {
    std::fprintf(stderr, "player_speed: cannot read %s\n", path.c_str());
    return 1;
  }
  if (song.empty() || seconds <= 0) {
    std::fprintf(stderr, "usage: player_speed [MODULE.s3m] [SECONDS]\n");
    return 2;
  }
  std::printf("%s, %.0f s of the song\n", path.c_str(), seconds);
  const Result ours = RunOurs(song, seconds);
  std::printf("  player + emulated GF1: %8.1f x real time (%d voices at %.0f Hz, %.3f s)\n",
              seconds / ours.wall, int(Driver.ActiveVoices), ours.rate, ours.wall);
  const Result mpt = RunOpenMpt(song, seconds);
  std::printf("  libopenmpt, linear:    %8.1f x real time (44100 Hz, %.3f s)\n",
              double(mpt.frames) / 44100 / mpt.wall, mpt.wall);
  return ours.checksum + mpt.checksum == 12345.678 ? 1 : 0;
}

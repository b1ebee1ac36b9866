// How fast the player renders a song: our module player on the emulated PC with its GF1 (the
// player's ticks in the card's timer interrupt, every register write on the bus, the card's
// voices mixed at its own rate), and the same song through libopenmpt with linear
// interpolation, in the same run. Prints each as a multiple of real time (song seconds per
// second of the processor's time) and the ratio of the two.
//
//   player_speed [MODULE.s3m or zorva.dat] [SECONDS]
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/song_speed.h"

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
  std::string error;
  const bench::SongRender ours = bench::RenderOnTheCard(song, seconds, &error);
  const bench::SongRender mpt =
      error.empty() ? bench::RenderWithOpenMpt(song, seconds, &error) : bench::SongRender{};
  if (!error.empty()) {
    std::fprintf(stderr, "player_speed: %s\n", error.c_str());
    return 1;
  }
  std::printf("  player + emulated GF1: %8.1f x real time (%d voices at %.0f Hz, %.3f s)\n",
              ours.RealTime(), ours.voices, ours.rate, ours.cpuSeconds);
  std::printf("  libopenmpt, linear:    %8.1f x real time (44100 Hz, %.3f s)\n", mpt.RealTime(),
              mpt.cpuSeconds);
  std::printf("  ratio:                 %8.2f\n", ours.RealTime() / mpt.RealTime());
  return 0;
}

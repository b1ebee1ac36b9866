// zorva-song OUT.S3M: writes the show's song as an S3M module.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "tools/s3m/writer.h"
#include "tools/song/song.h"
#include "tools/song/song_rules.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorva-song OUT.S3M\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  s3m::Module module;
  try {
    module = song::BuildSong();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorva-song: %s\n", e.what());
    return 1;
  }
  if (std::string broken = song::CheckSongRules(module); !broken.empty()) {
    std::fprintf(stderr, "zorva-song: %s\n", broken.c_str());
    return 1;
  }
  if (!s3m::WriteModule(module, bytes, error)) {
    std::fprintf(stderr, "zorva-song: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "zorva-song: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

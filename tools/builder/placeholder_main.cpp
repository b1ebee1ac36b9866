// zorva-placeholder-song: writes the stand-in S3M module to the path on its command line.
#include <cstdio>
#include <fstream>

#include "tools/builder/placeholder_song.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorva-placeholder-song OUT.s3m\n");
    return 2;
  }
  const std::vector<uint8_t> song = builder::PlaceholderSong();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(song.data()), std::streamsize(song.size()));
  return out ? 0 : 1;
}

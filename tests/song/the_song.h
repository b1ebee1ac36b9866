// The show's song for its tests: built once per test program from content/song.txt, and as the
// bytes of its module.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/s3m/writer.h"
#include "tools/song/song.h"

namespace song_test {

// content/song.txt, the song's source.
inline std::string SongText() {
  std::ifstream in(ZORVA_SONG_TEXT, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline const s3m::Module& Song() {
  static const s3m::Module m = song::BuildSong(SongText());
  return m;
}

inline std::vector<uint8_t> SongBytes() {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(s3m::WriteModule(Song(), out, error)) << error;
  return out;
}

}  // namespace song_test

// The show's song for its tests: built once per test program, and as the bytes of its module.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/s3m/writer.h"
#include "tools/song/song.h"

namespace song_test {

inline const s3m::Module& Song() {
  static const s3m::Module m = song::BuildSong();
  return m;
}

inline std::vector<uint8_t> SongBytes() {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(s3m::WriteModule(Song(), out, error)) << error;
  return out;
}

}  // namespace song_test

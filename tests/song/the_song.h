// The show's song for its tests: built once per test program from content/song.txt, and as the
// bytes of its module; and the intro's frames that the show's pictures give its waits.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/builder/intro_timing.h"
#include "tools/s3m/writer.h"
#include "tools/song/show_sync.h"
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

// The intro's frames with the pictures of content/, as the builder times the song's waits.
inline const song::IntroFrames& ShowFrames() {
  static const song::IntroFrames frames = [] {
    std::vector<std::string> problems;
    const auto read = builder::FramesOfFolder(ZORVA_CONTENT_DIR, &problems);
    EXPECT_TRUE(read) << (problems.empty() ? "" : problems.front());
    return read.value_or(song::IntroFrames{});
  }();
  return frames;
}

}  // namespace song_test

// zorva-song: the show's song.
//
//   zorva-song SONG.txt OUT.S3M    the S3M module of the song's text (content/song.txt) and the
//                                  samples synthesised here
//   zorva-song --compose SONG.txt  the composition in code written as such a text
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/s3m/writer.h"
#include "tools/song/song.h"
#include "tools/song/song_rules.h"
#include "tools/song/song_text.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorva-song: %s\n", message.c_str());
  return 1;
}

// Closing before the test makes a failed flush of the last bytes count too, alongside a failed
// open or write.
bool Write(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  // Status 2 is for wrong usage; Fail gives 1 for everything else.
  if (argc != 3) {
    std::fprintf(stderr, "usage: zorva-song SONG.txt OUT.S3M | zorva-song --compose SONG.txt\n");
    return 2;
  }
  s3m::Module module;
  try {
    // SongText runs before Write opens the file, so an exception while composing leaves an
    // existing SONG.txt as it was.
    if (std::string(argv[1]) == "--compose") {
      return Write(argv[2], song::SongText(song::ComposeSong()))
                 ? 0
                 : Fail(std::string("cannot write ") + argv[2]);
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) return Fail(std::string("cannot read ") + argv[1]);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    module = song::BuildSong(text);
  } catch (const std::exception& e) {
    return Fail(std::string(argv[1]) + ": " + e.what());
  }
  // These rules and WriteModule's own checks both come before the output file is opened, since
  // opening truncates it: a song that breaks a rule leaves the old OUT.S3M in place.
  if (std::string broken = song::CheckSongRules(module); !broken.empty()) return Fail(broken);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!s3m::WriteModule(module, bytes, error)) return Fail(error);
  if (!Write(argv[2], std::string(bytes.begin(), bytes.end()))) {
    return Fail(std::string("cannot write ") + argv[2]);
  }
  return 0;
}

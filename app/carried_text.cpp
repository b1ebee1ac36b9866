#include "app/carried_text.h"

#include <cstdio>
#include <vector>

#include "scenes/writer_text.h"
#include "services/text_trailer.h"

namespace app {

CarriedText TakeCarriedText(const std::filesystem::path& path) {
  // The writer reads the text for as long as the program runs: it lives as long as the process.
  static std::vector<uint8_t> text;
  // Plain stdio: the page's build would carry a stream library for this one read.
  std::vector<uint8_t> file;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
      file.insert(file.end(), chunk, chunk + got);
    }
    std::fclose(f);
  }
  const auto carried = text_trailer::FindText(file.data(), file.size(), kWriterTextBytes);
  if (!carried.marked) return {};
  if (carried.damage) return {.taken = false, .damage = carried.damage};
  text.assign(file.begin() + long(carried.at), file.begin() + long(carried.at + carried.count));
  text.resize(kWriterTextBytes, 0);
  WriterText = text.data();
  return {.taken = true, .damage = {}};
}

}  // namespace app

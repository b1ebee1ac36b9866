// The sound system on the emulated PC without the show, for the programs that run it by itself
// (the benchmarks, the song tools, the player comparison): a song laid out as the data file in a
// folder of its own, which goes with it, and a host that shows and asks nothing.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/machine.h"
#include "services/shared_constants.h"

namespace host {

class QuietHost : public MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
};

class SongFolder {
 public:
  // A folder under the temporary one, named from prefix, holding bytes as the data file; made()
  // says whether it could be had.
  SongFolder(const void* bytes, size_t size, const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    std::ofstream(path_ / datafile::kName, std::ios::binary)
        .write(static_cast<const char*>(bytes), std::streamsize(size));
  }
  ~SongFolder() {
    std::error_code ignored;
    if (made()) std::filesystem::remove_all(path_, ignored);
  }
  SongFolder(const SongFolder&) = delete;
  SongFolder& operator=(const SongFolder&) = delete;

  bool made() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace host

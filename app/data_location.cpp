/*
 * Looks for the data file by listing each candidate folder and comparing names without regard to
 * case, because a direct open on Linux would match one spelling only. ProgramPath feeds
 * DataFolders, whose order decides which folder FindDataFolder returns.
 */
#include "app/data_location.h"

#include <strings.h>
#include <unistd.h>

#include <system_error>

namespace app {

namespace {
constexpr const char* kDataFile = "zorva.dat";
}

std::optional<std::filesystem::path> DataFilePath(const std::filesystem::path& dir) {
  std::error_code ec;
  // A folder that cannot be opened sets ec, which ends the loop and gives the same answer as a
  // folder without the file.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (strcasecmp(it->path().filename().c_str(), kDataFile) == 0 && it->is_regular_file(ec) &&
        access(it->path().c_str(), R_OK) == 0) {
      return it->path();
    }
  }
  return std::nullopt;
}

bool HasDataFile(const std::filesystem::path& dir) {
  return DataFilePath(dir).has_value();
}

std::vector<std::filesystem::path> DataFolders(const std::filesystem::path& program) {
  std::vector<std::filesystem::path> folders = {"."};
  // Wherever the tree was installed (or moved to) as a whole.
  if (!program.empty()) folders.push_back(program.parent_path().parent_path() / "share" / "zorva");
  return folders;
}

std::optional<std::filesystem::path> FindDataFolder(const std::filesystem::path& program) {
  for (const auto& dir : DataFolders(program)) {
    if (HasDataFile(dir)) return dir;
  }
  return std::nullopt;
}

std::filesystem::path ProgramPath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty path makes DataFolders offer the current directory alone.
  return ec ? std::filesystem::path() : path;
}

}  // namespace app

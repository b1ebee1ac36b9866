// A file that is written under a name of its own beside its final name and takes the final name
// only once it is complete: a failed or interrupted recording leaves whatever had that name as it
// was. The name is made unique by mkstemp, so two runs never share one and no file of the user's
// is ever taken for ours; what is not committed is removed, on every way out: by the destructor,
// and by RemoveTemporaryFiles from a signal handler that ends the process.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace app {

class TemporaryFile {
 public:
  // In final's folder; nothing, with a message that names final, when it cannot be made.
  static std::unique_ptr<TemporaryFile> Create(const std::filesystem::path& final,
                                               std::string* error);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The file takes its final name, replacing what had it. False, with a message, if it cannot.
  bool Commit(std::string* error);

 private:
  TemporaryFile(std::filesystem::path path, std::filesystem::path final, int slot);

  std::filesystem::path path_, final_;
  int slot_;  // in the table that a signal handler can reach
  bool committed_ = false;
};

// Removes every temporary file not yet committed. Safe in a signal handler.
void RemoveTemporaryFiles();

}  // namespace app

#include "app/temporary_file.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace app {

namespace {

// The files a signal handler may have to remove: fixed slots, no allocation.
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a file to remove
  char path[PATH_MAX];
};
Slot slots[8];

int Register(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < int(std::size(slots)); ++i) {
    int expected = 0;
    if (slots[i].state.compare_exchange_strong(expected, 1)) {
      std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
      slots[i].state = 2;
      return i;
    }
  }
  return -1;
}

void Unregister(int slot) {
  if (slot >= 0) slots[slot].state = 0;
}

mode_t CreationMode() {
  // As fopen would make it: 0666 less the umask, which can only be read by setting it.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void RemoveTemporaryFiles() {
  for (Slot& slot : slots) {
    int expected = 2;
    if (slot.state.compare_exchange_strong(expected, 0)) ::unlink(slot.path);
  }
}

std::unique_ptr<TemporaryFile> TemporaryFile::Create(const std::filesystem::path& final,
                                                     std::string* error) {
  const std::filesystem::path folder = final.parent_path().empty() ? "." : final.parent_path();
  std::string name = (folder / (final.filename().string() + ".XXXXXX.part")).string();
  const int fd = ::mkstemps(name.data(), 5);
  if (fd < 0) {
    *error = "cannot write " + final.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  ::fchmod(fd, CreationMode());
  ::close(fd);
  const int slot = Register(name);
  if (slot < 0) {
    ::unlink(name.c_str());
    *error = "cannot write " + final.string() + ": too many files at once";
    return nullptr;
  }
  return std::unique_ptr<TemporaryFile>(new TemporaryFile(name, final, slot));
}

TemporaryFile::TemporaryFile(std::filesystem::path path, std::filesystem::path final, int slot)
    : path_(std::move(path)), final_(std::move(final)), slot_(slot) {}

TemporaryFile::~TemporaryFile() {
  if (committed_) return;
  // Removed before it leaves the table: a signal in between finds nothing left to remove.
  ::unlink(path_.c_str());
  Unregister(slot_);
}

bool TemporaryFile::Commit(std::string* error) {
  if (::rename(path_.c_str(), final_.c_str()) != 0) {
    *error = "cannot write " + final_.string() + ": " + std::strerror(errno);
    return false;
  }
  committed_ = true;
  Unregister(slot_);
  return true;
}

}  // namespace app

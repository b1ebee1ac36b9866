/*
 * Keeps DOS memory as a chain of control blocks inside emulated memory, and maps file handles to
 * host descriptors. LoadProgram must come first: it writes the single block from which the chain
 * starts. Each memory call walks the chain afresh into a vector, picks a block there and writes
 * back the ones it changed, so the emulated bytes stay the only record. File calls go through the
 * descriptor table that OpenRead fills, and text output goes both to the BIOS teletype and to the
 * host.
 */
#include "platform/host/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/bios.h"
#include "platform/host/machine.h"

namespace host {

namespace {
// DOS keeps handles 0 to 4 for the standard devices, so slot 0 of files_ is handle 5; 15 slots
// give handles 5 to 19.
constexpr uint16_t kFirstFileHandle = 5;
constexpr uint16_t kMaxOpenFiles = 15;
}  // namespace

Dos::Dos(Machine& machine) : machine_(machine) {}

Dos::~Dos() {
  CloseAll();
}

void Dos::LoadProgram(uint16_t pspSegment, uint16_t memoryTop, const std::string& commandTail) {
  psp_ = pspSegment;
  // A control block sits in the paragraph just before its data, so the chain begins one segment
  // below the PSP.
  firstMcb_ = uint16_t(pspSegment - 1);
  // DOS itself and its drivers own everything below; the program gets the rest.
  WriteBlock({firstMcb_, 'Z', pspSegment, uint16_t(memoryTop - pspSegment)});
  uint8_t* mem = machine_.memory();
  uint8_t* psp = mem + uint32_t(pspSegment) * 16;
  std::memset(psp, 0, 256);
  psp[0] = 0xCD;  // INT 20h
  psp[1] = 0x20;
  psp[2] = uint8_t(memoryTop & 0xFF);
  psp[3] = uint8_t(memoryTop >> 8);
  // The tail starts at 0x81 and the PSP ends at 0xFF: 126 characters leave the last byte for the
  // carriage return, which the length byte does not count.
  const size_t length = std::min<size_t>(commandTail.size(), 126);
  psp[0x80] = uint8_t(length);
  std::memcpy(psp + 0x81, commandTail.data(), length);
  psp[0x81 + length] = 0x0D;
}

std::optional<Dos::Block> Dos::ReadBlock(uint16_t mcb) const {
  const uint8_t* p = machine_.memory() + uint32_t(mcb) * 16;
  if (uint32_t(mcb) * 16 + 16 > Machine::kMemorySize) return std::nullopt;
  if (p[0] != 'M' && p[0] != 'Z') return std::nullopt;
  return Block{mcb, char(p[0]), uint16_t(p[1] | p[2] << 8), uint16_t(p[3] | p[4] << 8)};
}

void Dos::WriteBlock(const Block& block) {
  // Counts block writes, not calls: an allocation that splits a block moves it by two. Compare it
  // for change only.
  ++chainChanges_;
  uint8_t* p = machine_.memory() + uint32_t(block.segment) * 16;
  std::memset(p, 0, 16);
  p[0] = uint8_t(block.kind);
  p[1] = uint8_t(block.owner & 0xFF);
  p[2] = uint8_t(block.owner >> 8);
  p[3] = uint8_t(block.size & 0xFF);
  p[4] = uint8_t(block.size >> 8);
}

bool Dos::Walk(std::vector<Block>* blocks) const {
  blocks->clear();
  uint32_t mcb = firstMcb_;
  // Each step moves up by at least one paragraph, so even a chain overwritten by the program ends
  // here: at a 'Z', a bad signature or the end of the segment range. The blocks read before a
  // break stay in the vector.
  for (int guard = 0; guard < 65536; ++guard) {
    const auto block = ReadBlock(uint16_t(mcb));
    if (!block) return false;
    blocks->push_back(*block);
    if (block->kind == 'Z') return true;
    mcb += uint32_t(block->size) + 1;
    if (mcb > 0xFFFF) return false;
  }
  return false;
}

void Dos::Coalesce() {
  std::vector<Block> blocks;
  if (!Walk(&blocks)) return;
  for (size_t i = 0; i + 1 < blocks.size();) {
    if (blocks[i].owner == 0 && blocks[i + 1].owner == 0) {
      // The second block's control paragraph becomes data too: free blocks of 0x10 and 0x20
      // paragraphs merge into 0x31. The index stays put so that a third free neighbour joins as
      // well.
      blocks[i].size = uint16_t(blocks[i].size + blocks[i + 1].size + 1);
      // Merging with the last block must carry its 'Z' over, or the walk would run past the end of
      // the chain.
      blocks[i].kind = blocks[i + 1].kind;
      WriteBlock(blocks[i]);
      blocks.erase(blocks.begin() + long(i) + 1);
    } else {
      ++i;
    }
  }
}

uint16_t Dos::LargestFree() const {
  std::vector<Block> blocks;
  Walk(&blocks);
  uint16_t largest = 0;
  for (const auto& b : blocks) {
    if (b.owner == 0) largest = std::max(largest, b.size);
  }
  return largest;
}

std::vector<std::pair<uint16_t, uint16_t>> Dos::ProgramBlocks() const {
  std::vector<Block> blocks;
  std::vector<std::pair<uint16_t, uint16_t>> held;
  if (!Walk(&blocks)) return held;
  for (const auto& b : blocks) {
    if (b.owner == psp_) held.emplace_back(uint16_t(b.segment + 1), b.size);
  }
  return held;
}

std::optional<uint16_t> Dos::Allocate(uint16_t paragraphs, uint16_t* largest, uint16_t* error) {
  Coalesce();
  std::vector<Block> blocks;
  if (!Walk(&blocks)) {
    *error = kErrorArenaTrashed;
    *largest = 0;
    return std::nullopt;
  }
  for (auto& b : blocks) {  // first fit, as DOS does by default
    if (b.owner != 0 || b.size < paragraphs) continue;
    if (b.size > paragraphs) {
      // The remainder pays one paragraph for its own control block and inherits the kind, so a 'Z'
      // moves to it. Taking 0x40 of a 0x100 block at 0x1000 returns 0x1001 and leaves 0xBF free at
      // 0x1041. A remainder of size 0 is valid.
      Block rest{uint16_t(b.segment + paragraphs + 1), b.kind, 0,
                 uint16_t(b.size - paragraphs - 1)};
      WriteBlock(rest);
      b.kind = 'M';
    }
    b.owner = psp_;
    b.size = paragraphs;
    WriteBlock(b);
    return uint16_t(b.segment + 1);
  }
  *error = kErrorNoMemory;
  *largest = LargestFree();
  return std::nullopt;
}

bool Dos::Free(uint16_t segment, uint16_t* error) {
  std::vector<Block> blocks;
  if (!Walk(&blocks)) {
    *error = kErrorArenaTrashed;
    return false;
  }
  // Neighbours are not merged here; the next Allocate or Resize does that before it looks for
  // room.
  for (auto& b : blocks) {
    if (b.segment + 1 == segment && b.owner != 0) {
      b.owner = 0;
      WriteBlock(b);
      return true;
    }
  }
  *error = kErrorInvalidBlock;
  return false;
}

bool Dos::Resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest, uint16_t* error) {
  Coalesce();
  std::vector<Block> blocks;
  if (!Walk(&blocks)) {
    *error = kErrorArenaTrashed;
    return false;
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    Block& b = blocks[i];
    if (b.segment + 1 != segment || b.owner == 0) continue;
    uint32_t available = b.size;
    const bool nextFree = i + 1 < blocks.size() && blocks[i + 1].owner == 0;
    // Blocks are resized in place, so growth can only come from the free block right behind.
    // Coalesce has already made that one block. With 0x100 held and 0x50 free, 0x151 are
    // available; resizing to 0x120 leaves 0x30 free.
    if (nextFree) available += blocks[i + 1].size + 1u;
    if (paragraphs > available) {
      *error = kErrorNoMemory;
      *largest = uint16_t(std::min<uint32_t>(available, 0xFFFF));
      return false;
    }
    char kind = b.kind;
    if (nextFree) kind = blocks[i + 1].kind;
    if (available > paragraphs) {
      Block rest{uint16_t(b.segment + paragraphs + 1), kind, 0,
                 uint16_t(available - paragraphs - 1)};
      WriteBlock(rest);
      kind = 'M';
    }
    b.kind = kind;
    b.size = paragraphs;
    WriteBlock(b);
    return true;
  }
  *error = kErrorInvalidBlock;
  return false;
}

std::optional<uint16_t> Dos::OpenRead(const std::string& name, uint16_t* error) {
  *error = kErrorFileNotFound;
  const auto& dir = machine_.config().dosDirectory;
  // Records the failure for lastFailedOpen and returns the empty result; the DOS error code is set
  // separately, file not found unless a later step replaces it.
  auto fail = [&](const std::filesystem::path& path, std::string reason) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    failedOpen_ = FailedOpen{name, ec ? path : absolute.lexically_normal(), std::move(reason)};
    return std::nullopt;
  };
  // Only bare file names in the current directory: no drive, no path.
  if (name.empty() || name.size() > 12 || name.find_first_of("/\\:") != std::string::npos ||
      name == "." || name == "..") {
    return fail(name, "not a DOS file name");
  }
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {  // DOS names are case-insensitive
    while (dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        // An exact match ends the search; otherwise the last name that differs only in case wins.
        if (found == name) break;
      }
    }
    closedir(d);
  } else {
    return fail(dir / name, std::strerror(errno));
  }
  if (found.empty()) return fail(dir / name, std::strerror(ENOENT));
  // DOS files are regular files. A directory, a pipe or a device of that name is none: opening
  // a pipe would wait for a writer, reading a directory fails, a device may never end.
  const int fd = ::open((dir / found).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(dir / found, std::strerror(errno));
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *error = kErrorAccessDenied;
    return fail(dir / found, "not a regular file");
  }
  // Non-blocking mode was needed only for the open itself; reads go back to normal.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Slots emptied by CloseAll are reused, lowest handle first, before the table grows.
  for (size_t i = 0; i < files_.size(); ++i) {
    if (files_[i] < 0) {
      files_[i] = fd;
      return uint16_t(kFirstFileHandle + i);
    }
  }
  if (files_.size() >= kMaxOpenFiles) {
    ::close(fd);
    *error = 4;  // too many open files
    return fail(dir / found, "too many open files");
  }
  files_.push_back(fd);
  return uint16_t(kFirstFileHandle + files_.size() - 1);
}

int Dos::HostFd(uint16_t handle) const {
  if (handle < kFirstFileHandle) return -1;
  const size_t i = handle - kFirstFileHandle;
  return i < files_.size() ? files_[i] : -1;
}

uint16_t Dos::ReadHost(uint16_t handle, void* dst, uint16_t count) {
  const int fd = HostFd(handle);
  if (fd < 0) return 0;
  size_t done = 0;
  // A host read may return less than asked, so it repeats until the count is met. End of file and
  // an error both just give a shorter count, and a bad handle gives 0.
  while (done < count) {
    const ssize_t n = ::read(fd, static_cast<uint8_t*>(dst) + done, count - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  return uint16_t(done);
}

uint16_t Dos::Read(uint16_t handle, uint32_t linear, uint16_t count) {
  std::vector<uint8_t> buffer(count);
  const uint16_t n = ReadHost(handle, buffer.data(), count);
  for (uint16_t i = 0; i < n; ++i) machine_.MemWrite8(linear + i, buffer[i]);
  return n;
}

std::optional<uint32_t> Dos::Seek(uint16_t handle, uint8_t method, uint32_t offset) {
  const int fd = HostFd(handle);
  if (fd < 0 || method > 2) return std::nullopt;
  static constexpr int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  // Methods 1 and 2 take a signed distance.
  const off_t distance = method == 0 ? off_t(offset) : off_t(int32_t(offset));
  const off_t pos = ::lseek(fd, distance, kWhence[method]);
  if (pos < 0) return std::nullopt;
  return uint32_t(pos);
}

void Dos::Print(std::string_view text) {
  // The teletype acts on control characters one at a time and ignores everything in graphics
  // modes; the host still gets the whole text.
  for (const char c : text) machine_.bios().Teletype(uint8_t(c));
  machine_.host().ConsoleOutput(text);
}

void Dos::CloseAll() {
  for (int& fd : files_) {
    if (fd >= 0) ::close(fd);
    // The table keeps its length with -1 in each slot, so old handles fail in HostFd and a second
    // call closes nothing twice.
    fd = -1;
  }
}

}  // namespace host

// DOS as the program sees it: memory blocks in paragraphs (a real chain of memory control blocks
// in the emulated memory), read-only files in the DOS current directory, "$" string output and
// program termination.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

class Machine;

class Dos {
 public:
  // DOS error codes as INT 21h returns them in AX.
  static constexpr uint16_t kErrorFileNotFound = 2;
  static constexpr uint16_t kErrorAccessDenied = 5;
  static constexpr uint16_t kErrorArenaTrashed = 7;
  static constexpr uint16_t kErrorNoMemory = 8;
  static constexpr uint16_t kErrorInvalidBlock = 9;

  explicit Dos(Machine& machine);
  ~Dos();

  // Builds the memory chain and the program segment prefix with the command tail; the program's
  // block takes all free memory, as for a .COM program.
  void LoadProgram(uint16_t pspSegment, uint16_t memoryTop, const std::string& commandTail);
  uint16_t pspSegment() const { return psp_; }

  // Memory (functions 48h, 49h, 4Ah). Failures give the error code; allocation failures and
  // refused resizes also give the largest block available.
  std::optional<uint16_t> Allocate(uint16_t paragraphs, uint16_t* largest, uint16_t* error);
  bool Free(uint16_t segment, uint16_t* error);
  bool Resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest, uint16_t* error);
  // The free paragraphs of the largest free block.
  uint16_t LargestFree() const;
  // The blocks that the program holds, its own block at the PSP included, as (first segment of
  // the data, paragraphs); none when the chain is broken. chainChanges() moves on with every
  // change of the chain, so that a watcher knows when to look again.
  std::vector<std::pair<uint16_t, uint16_t>> ProgramBlocks() const;
  uint32_t chainChanges() const { return chainChanges_; }

  // Files (functions 3Dh, 3Fh, 42h).
  std::optional<uint16_t> OpenRead(const std::string& name, uint16_t* error);
  // The last open that failed, as the host saw it: the path it tried and the system's reason.
  struct FailedOpen {
    std::string name;  // as the program gave it
    std::filesystem::path path;
    std::string reason;
  };
  const std::optional<FailedOpen>& lastFailedOpen() const { return failedOpen_; }
  // Reads into emulated memory at a linear address; returns the bytes read.
  uint16_t Read(uint16_t handle, uint32_t linear, uint16_t count);
  // Reads into host memory (the program's own data on the native build).
  uint16_t ReadHost(uint16_t handle, void* dst, uint16_t count);
  std::optional<uint32_t> Seek(uint16_t handle, uint8_t method, uint32_t offset);
  void CloseAll();

  // Function 09h's output, without its "$": on the text screen through the BIOS's teletype, and
  // to the host.
  void Print(std::string_view text);

 private:
  struct Block {
    uint16_t segment;  // of the control block; the data follows one paragraph later
    char kind;         // 'M' or 'Z'
    uint16_t owner;
    uint16_t size;
  };
  std::optional<Block> ReadBlock(uint16_t mcb) const;
  void WriteBlock(const Block& block);
  // Walks the chain; false when it is broken.
  bool Walk(std::vector<Block>* blocks) const;
  void Coalesce();
  int HostFd(uint16_t handle) const;

  Machine& machine_;
  uint16_t firstMcb_ = 0;
  uint16_t psp_ = 0;
  uint32_t chainChanges_ = 0;
  std::vector<int> files_;  // host descriptors by DOS handle - 5; -1 when closed
  std::optional<FailedOpen> failedOpen_;
};

}  // namespace host

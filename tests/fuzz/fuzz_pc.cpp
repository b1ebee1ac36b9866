/*
 * Builds an emulated PC for one input, runs a function on it as the program and turns a bad ending
 * into an abort. The input reaches the program through zorva.dat in a directory that the process
 * keeps for its whole life, so the file has to be written or removed before each run. The
 * constructor wires up the machine, the optional card and the scripted keys; the machine then
 * calls back for console output and key answers. Run gathers the result, and RunOrAbort judges it.
 */
#include "fuzz_pc.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "control/system_reset.h"
#include "platform/host/gf1_attach.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "support/memory_guard.h"

namespace fuzz {

namespace {

// One directory per process (parallel fuzzing runs many), removed when the process ends. It is
// never destroyed itself, so the removal at exit can still name it.
const std::filesystem::path& Directory() {
  // Made on the first call and kept by the static. mkdtemp writes the unique name over the X's in
  // the string itself, so the path is built from pattern only afterwards.
  static const std::filesystem::path* const dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zorva-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("fuzz: no directory for zorva.dat");
      std::abort();
    }
    return new std::filesystem::path(pattern);
  }();
  // A static too, so the removal is registered once however often the directory is asked for. The
  // error code keeps a failed removal from throwing during exit.
  static const bool removedAtExit = [] {
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(*dir, ignored);
    });
    return true;
  }();
  (void)removedAtExit;
  return *dir;
}

// One step of the running hash. The multiplication follows the exclusive or, so the order of the
// values counts as well as the values.
uint64_t Mix(uint64_t hash, uint64_t value) {
  return (hash ^ value) * 0x100000001B3ull;
}

}  // namespace

PcSetup WholeShow(bool sound, host::Time escAt) {
  constexpr uint8_t kSpace = 0x39;
  constexpr uint8_t kEsc = 0x01;
  constexpr uint8_t kReleased = 0x80;
  constexpr host::Time kLongestWayOut = 240 * host::kSecond;
  PcSetup setup;
  setup.card = sound;
  setup.menuKeys = sound ? "143" : "2";
  const host::Time space = escAt - host::kSecond;
  // With escAt at 10 s, space goes down at 9 s and up at 9.1 s (0x39 | 0x80 = 0xB9), Esc goes down
  // at 10 s, and the time limit is 250 s.
  setup.codes = {{space, kSpace},
                 {space + 100 * host::kMillisecond, uint8_t(kSpace | kReleased)},
                 {escAt, kEsc}};
  setup.timeLimit = escAt + kLongestWayOut;
  return setup;
}

void BeginInput() {
  ResetSystemState();
}

// Truncation drops the previous input's bytes, so a shorter input leaves no old tail. A size of 0
// makes an empty file, which still opens, unlike a removed one.
void WriteDataFile(const uint8_t* data, size_t size) {
  std::ofstream out(Directory() / "zorva.dat", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  if (!out) {
    std::fprintf(stderr, "fuzz: cannot write zorva.dat\n");
    std::abort();
  }
}

// An offset of 100 and an input of 20 bytes make a file of 120 bytes, the first 100 of them zero.
void WriteDataFileFrom(size_t offset, const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(offset + size);
  std::copy(data, data + size, file.begin() + std::ptrdiff_t(offset));
  WriteDataFile(file.data(), file.size());
}

void RemoveDataFile() {
  std::error_code ignored;
  std::filesystem::remove(Directory() / "zorva.dat", ignored);
}

// Feeds the scripted scan codes to the keyboard as virtual time passes. It relies on codes_ being
// sorted by time, as next_ only moves forward.
class Pc::KeyScript : public host::TimedDevice {
 public:
  KeyScript(std::vector<ScanCodeAt> codes, host::KeyboardController& keyboard)
      : codes_(std::move(codes)), keyboard_(keyboard) {}
  host::Time NextEvent() const override {
    return next_ < codes_.size() ? codes_[next_].time : host::kNever;
  }
  // Sends every code that is due, so several with the same time, or passed in one long step, go
  // out together in order.
  void RunUntil(host::Time now) override {
    while (next_ < codes_.size() && codes_[next_].time <= now) keyboard_.Send(codes_[next_++].code);
  }

 private:
  std::vector<ScanCodeAt> codes_;
  size_t next_ = 0;
  host::KeyboardController& keyboard_;
};

Pc::Pc(PcSetup setup) : setup_(std::move(setup)) {
  host::MachineConfig config;
  config.dosDirectory = Directory();
  config.commandTail = setup_.commandTail;
  config.timeLimit = setup_.timeLimit;
  // The machine comes first, since the card and the key script are attached to it.
  machine_ = std::make_unique<host::Machine>(config, *this);
  // Nobody looks at the frames: the beam keeps its time without scanning them out.
  machine_->vga().SetFrameSink({});
  if (setup_.card) card_ = host::AttachGf1(*machine_, {0x240, 5});
  // A stable sort keeps codes with equal times in the order the target listed them, such as a
  // press before its release.
  std::stable_sort(setup_.codes.begin(), setup_.codes.end(),
                   [](const ScanCodeAt& a, const ScanCodeAt& b) { return a.time < b.time; });
  keys_ = std::make_unique<KeyScript>(setup_.codes, machine_->keyboard());
  machine_->AttachTimed(keys_.get());
}

// Defined here, where KeyScript is a complete type, as the unique_ptr to it needs for deletion.
Pc::~Pc() = default;

void Pc::ConsoleOutput(std::string_view bytes) {
  console_.append(bytes);
}

// Hands out one character of menuKeys per call, and nothing once they are used up.
std::optional<uint8_t> Pc::WaitKey() {
  if (menuKey_ >= setup_.menuKeys.size()) return std::nullopt;
  return uint8_t(setup_.menuKeys[menuKey_++]);
}

Pc::Result Pc::Run(const std::function<void()>& body) {
  // Set up before the body starts, so that the guard is there for the whole run.
  testing_support::MemoryGuard guard(*machine_);
  const int code = machine_->Run(body);
  // Brings the card's output up to the moment the machine stopped, then flushes it.
  if (card_) {
    card_->RenderUntil(machine_->Now());
    card_->Flush();
  }
  Result result{machine_->stopReason(), code, console_, guard.strayWrites(), guard.Report()};
  if (std::getenv("ZORVA_FUZZ_VERBOSE")) {
    // Indexed by the stop reason, so the texts must keep the order of host::StopReason.
    static constexpr const char* kReasons[] = {"running",    "exited", "host stop",
                                               "time limit", "hang",   "input ended"};
    std::fprintf(stderr, "fuzz: %s (code %d) at %.3f s, %llu frames, %zu console bytes\n",
                 kReasons[int(result.reason)], code,
                 double(machine_->Now()) / double(host::kSecond),
                 (unsigned long long)machine_->vga().framesStarted(), console_.size());
  }
  return result;
}

// The exit code is not judged: a program that gives up on a damaged file with an error has ended
// properly. A hang or the time limit is reported ahead of stray writes.
void Pc::RunOrAbort(const std::function<void()>& body) {
  const Result result = Run(body);
  if (result.reason == host::StopReason::kHang) {
    std::fprintf(stderr, "fuzz: the machine hung: %s\n", machine_->stopMessage().c_str());
    std::abort();
  }
  // Every target's run ends by itself well before its limit: one that gets there hangs.
  if (result.reason == host::StopReason::kTimeLimit) {
    std::fprintf(stderr, "fuzz: the program ran on to the time limit, %.0f s\n",
                 double(setup_.timeLimit) / double(host::kSecond));
    std::abort();
  }
  if (result.strayWrites != 0) {
    std::fprintf(stderr, "fuzz: the program wrote outside its memory: %s\n",
                 result.strayReport.c_str());
    std::abort();
  }
}

// The console text is hashed too, after the clock. Two runs that leave the same memory at
// different times therefore get different hashes.
uint64_t Pc::Fingerprint() {
  uint64_t hash = 0xCBF29CE484222325ull;
  const uint8_t* memory = machine_->memory();
  for (uint32_t i = 0; i < host::Machine::kMemorySize; ++i) hash = Mix(hash, memory[i]);
  const host::Vga& vga = machine_->vga();
  for (int p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < host::Vga::kPlaneSize; ++i) hash = Mix(hash, vga.PlaneByte(p, i));
  }
  for (uint8_t c : vga.Dac()) hash = Mix(hash, c);
  hash = Mix(hash, machine_->Now());
  for (char c : console_) hash = Mix(hash, uint8_t(c));
  return hash;
}

// The block is shrunk first, which gives the memory beyond it back to DOS for the body's own
// allocations. The target must have written zorva.dat by now, since a failed open aborts.
void StartProgram() {
  hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
  if (!hw::DosOpenRead(datafile::kName, &DataFile)) {
    std::fprintf(stderr, "fuzz: zorva.dat did not open\n");
    std::abort();
  }
}

}  // namespace fuzz

// The machine that a fuzz target runs one input on: a fresh emulated PC, optionally with a
// Gravis Ultrasound, a data file in a directory of this process, scripted keys, a guard on the
// program's memory writes and a time limit. Every input starts from power-on and from the
// system's start values. A machine that hangs, a program that runs on to the time limit and one
// that writes outside its memory are findings: the process aborts, so that libFuzzer keeps the
// input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/gf1.h"
#include "platform/host/machine.h"

namespace fuzz {

// A scan code sent to the keyboard at a virtual time.
struct ScanCodeAt {
  host::Time time;
  uint8_t code;
};

struct PcSetup {
  bool card = false;  // a Gravis Ultrasound at port 240h, IRQ 5
  std::string commandTail;
  std::string menuKeys;  // the answers to the BIOS key wait, then none
  std::vector<ScanCodeAt> codes;
  host::Time timeLimit = 300 * host::kSecond;  // reaching it is a finding
};

// The whole show with scripted keys: the sound menu answered (no sound, or the card at 240h,
// IRQ 5), a space a second before escAt and Esc from escAt on. Esc stays down, so the first key
// check after it sees it however long the steps between key checks take (a damaged curtain of
// 10,881 rows, a reveal of 10,176 columns): four minutes later the show must be over.
PcSetup WholeShow(bool sound, host::Time escAt);

// Called first for every input: puts the system's globals back to their start values.
void BeginInput();
// Writes zorva.dat into this process's directory, which every Pc opens as the DOS directory;
// or takes it away.
void WriteDataFile(const uint8_t* data, size_t size);
// Writes a zorva.dat whose bytes from `offset` on are the input, with zeros before them.
void WriteDataFileFrom(size_t offset, const uint8_t* data, size_t size);
void RemoveDataFile();

class Pc : public host::MachineHost {
 public:
  explicit Pc(PcSetup setup);
  ~Pc() override;

  struct Result {
    host::StopReason reason;
    int exitCode;  // -1 when the machine stopped first
    std::string console;
    uint64_t strayWrites;
    std::string strayReport;
  };
  // Runs body as the program and says how it ended.
  Result Run(const std::function<void()>& body);
  // Runs body and aborts on a finding: a machine that hangs, a program that runs on to the time
  // limit or writes outside its memory.
  void RunOrAbort(const std::function<void()>& body);
  host::Machine& machine() { return *machine_; }
  host::Gf1* card() { return card_.get(); }
  // A hash of what the machine holds now: memory, video memory, the DAC and the clock.
  uint64_t Fingerprint();

  // The host's side.
  void ConsoleOutput(std::string_view bytes) override;
  std::optional<uint8_t> WaitKey() override;

 private:
  class KeyScript;
  PcSetup setup_;
  size_t menuKey_ = 0;
  std::unique_ptr<host::Machine> machine_;
  std::unique_ptr<host::Gf1> card_;
  std::unique_ptr<KeyScript> keys_;
  std::string console_;
};

// What a target's body does first, as the program's entry does: shrink the program's block to
// its 2,600 paragraphs and open zorva.dat into DataFile.
void StartProgram();

}  // namespace fuzz

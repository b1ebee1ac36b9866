// Runs system code on the emulated PC inside a test: a machine with a host that records what the
// program prints and shows, answers the BIOS key wait from a script, and taps the port bus.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/machine.h"
#include "platform/hw.h"
#include "services/shared_constants.h"

namespace testing_support {

class TestHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view bytes) override { console.append(bytes); }
  std::optional<uint8_t> WaitKey() override {
    ++keyWaits;
    if (keys.empty()) return std::nullopt;
    const uint8_t k = keys.front();
    keys.pop_front();
    return k;
  }
  void OnFrame(const host::Frame& frame) override {
    ++frameCount;
    if (keepFrames) frames.push_back(frame);
    if (onFrame) onFrame(frame);
  }
  void OnVideoMode(uint8_t mode) override {
    modes.push_back(mode);
    modeTimes.push_back(clock ? clock->Now() : 0);
  }

  std::string console;
  std::deque<uint8_t> keys;
  int keyWaits = 0;
  bool keepFrames = false;
  std::vector<host::Frame> frames;
  uint64_t frameCount = 0;
  std::function<void(const host::Frame&)> onFrame;
  std::vector<uint8_t> modes;
  std::vector<host::Time> modeTimes;
  const host::Clock* clock = nullptr;
};

// A fresh PC. Give the config before the first use of machine(). (The system's state is put back
// to its start values before every test: support/fresh_system.cpp.)
class TestMachine {
 public:
  // Without a time limit of its own, a test's machine stops after this much virtual time: a
  // program that never ends fails its test instead of holding up the run.
  static constexpr host::Time kDefaultTimeLimit = 300 * host::kSecond;

  explicit TestMachine(host::MachineConfig config = {}) : config_(std::move(config)) {
    if (config_.timeLimit == host::kNever) config_.timeLimit = kDefaultTimeLimit;
  }

  host::Machine& machine() {
    if (!machine_) {
      machine_.emplace(config_, host_);
      host_.clock = &machine_->clock();
    }
    return *machine_;
  }
  TestHost& host() { return host_; }

  // Runs body as the program; returns the exit code (0 when body returns, -1 when stopped). Like
  // the real program, body starts with its own block shrunk to 2,600 paragraphs, so DOS has
  // memory to give.
  int Run(std::function<void()> body) {
    return machine().Run([body = std::move(body)] {
      hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
      body();
    });
  }

  // Records every port access from now on.
  std::vector<host::Machine::PortAccess>& TapPorts() {
    machine().SetPortTap([this](const host::Machine::PortAccess& a) { accesses_.push_back(a); });
    return accesses_;
  }
  std::vector<host::Machine::PortAccess>& accesses() { return accesses_; }

 private:
  host::MachineConfig config_;
  TestHost host_;
  std::optional<host::Machine> machine_;
  std::vector<host::Machine::PortAccess> accesses_;
};

}  // namespace testing_support

// The front end around the emulated PC: the terminal as text screen, the window, frames written
// as PNG files, scripted keys and real-time pacing.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/terminal.h"
#include "app/window.h"
#include "platform/host/machine.h"

namespace app {

// Sends scheduled scan codes to the keyboard at their virtual times.
class KeyScript : public host::TimedDevice {
 public:
  KeyScript(std::vector<ScheduledCode> codes, host::KeyboardController& keyboard);
  host::Time NextEvent() const override;
  void RunUntil(host::Time now) override;

 private:
  std::vector<ScheduledCode> codes_;
  size_t next_ = 0;
  host::KeyboardController& keyboard_;
};

class ShowHost : public host::MachineHost {
 public:
  explicit ShowHost(const Options& options);
  ~ShowHost() override;

  void Attach(host::Machine* machine) { machine_ = machine; }

  void ConsoleOutput(std::string_view bytes) override;
  std::optional<uint8_t> WaitKey() override;
  void OnFrame(const host::Frame& frame) override;
  void OnVideoMode(uint8_t mode) override;

  uint64_t framesSeen() const { return framesSeen_; }

 private:
  bool WantFrame(uint64_t number) const;
  void Pace(host::Time virtualTime);
  void SaveScreenshot(const host::Frame& frame);

  const Options& options_;
  host::Machine* machine_ = nullptr;
  Terminal terminal_;
  std::deque<uint8_t> menuKeys_;
  std::unique_ptr<Window> window_;
  uint64_t framesSeen_ = 0;
  uint64_t screenshots_ = 0;
  bool anchored_ = false;
  std::chrono::steady_clock::time_point wallAnchor_;
  host::Time virtualAnchor_ = 0;
};

}  // namespace app

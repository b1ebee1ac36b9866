// The front end around the emulated PC: the terminal or the window as text screen, the window,
// the recorder, frames written as PNG files, scripted keys and real-time pacing.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <string>

#include "app/audio_device.h"
#include "app/keyboard_feed.h"
#include "app/options.h"
#include "app/recorder.h"
#include "app/terminal.h"
#include "app/window.h"
#include "platform/host/machine.h"

namespace app {

// Sends scheduled scan codes to the keyboard at their virtual times. The keyboard sends one code
// at a time: codes due at the same moment go a millisecond apart, in the order given.
class KeyScript : public host::TimedDevice {
 public:
  static constexpr host::Time kCodeGap = host::kMillisecond;

  KeyScript(std::vector<ScheduledCode> codes, host::KeyboardController& keyboard);
  host::Time NextEvent() const override;
  void RunUntil(host::Time now) override;
  bool done() const { return next_ >= codes_.size(); }

 private:
  std::vector<ScheduledCode> codes_;
  size_t next_ = 0;
  host::KeyboardController& keyboard_;
};

// Where the program's text screen shows.
enum class TextScreen {
  kTerminal,  // DOS output on standard output, the BIOS key wait reads the terminal
  kWindow,    // a real text mode in the window, its keys typed on the emulated keyboard
  kNone,      // headless: no keys but the scripted ones
};

// Why the front end stopped the machine.
enum class HostStop {
  kNone,
  kWindowClosed,
  kSignal,
  kOutputFailed,  // a frame or the recording could not be written
};

class ShowHost : public host::MachineHost {
 public:
  static constexpr int kScreenshotWidth = 1280;
  static constexpr int kScreenshotHeight = 960;

  ShowHost(const Options& options, TextScreen textScreen, std::optional<Icon> icon = {});
  ~ShowHost() override;

  // Every kPaceStep of virtual time the emulated PC waits for the wall clock to catch up (not
  // headless): it runs in short bursts, so that the sound it makes reaches the device in small
  // steps, with little delay, and each frame shows at its time.
  static constexpr host::Time kPaceStep = 4 * host::kMillisecond;

  void Attach(host::Machine* machine, const KeyScript* keys, KeyboardFeed* feed) {
    machine_ = machine;
    keys_ = keys;
    feed_ = feed;
    if (!options_.headless) machine_->AttachTimed(&pacer_);
  }
  void SetRecorder(Recorder* recorder) { recorder_ = recorder; }
  // The sound device, which pauses with the emulated PC and takes the window's volume keys.
  void SetAudio(AudioDevice* device) { audio_ = device; }
  AudioDevice* audio() { return audio_; }
  // A word for the person watching ("no sound: ..."): in the window's title while it holds.
  void SetNotice(std::string notice);

  void ConsoleOutput(std::string_view bytes) override;
  host::KeyInput keyInput() override;
  std::optional<uint8_t> WaitKey() override;
  void OnFrame(const host::Frame& frame) override;
  bool WantsPicture(uint64_t number) override;
  void OnVideoMode(uint8_t mode) override;

  HostStop stopCause() const { return stopCause_; }
  // With the text screen in the window: keeps the last text screen on show (a message the
  // program ended with) until a key is pressed or the window is closed.
  void HoldTextScreen(const host::Frame& screen);
  Window* window() { return window_.get(); }

 private:
  bool WantFrame(uint64_t number) const;
  void Pace(host::Time virtualTime);
  class Pacer : public host::TimedDevice {
   public:
    explicit Pacer(ShowHost& show) : show_(show) {}
    host::Time NextEvent() const override { return next_; }
    void RunUntil(host::Time now) override {
      show_.Pace(now);
      next_ = (now / kPaceStep + 1) * kPaceStep;
    }

   private:
    ShowHost& show_;
    host::Time next_ = 0;
  };
  void SaveScreenshot(const host::Frame& frame);
  bool WindowReady();
  void Stop(HostStop cause, const char* message);
  // What the window's own keys ask for (the screenshot of frame, pause, volume).
  void Act(const Window::Events& events, const host::Frame& frame);
  // Holds the emulated PC, and its sound, until the pause key comes again.
  void Pause(const host::Frame& frame);
  void ChangeVolume(int steps);
  void UpdateTitle();

  const Options& options_;
  TextScreen textScreen_;
  host::Machine* machine_ = nullptr;
  const KeyScript* keys_ = nullptr;
  KeyboardFeed* feed_ = nullptr;
  Recorder* recorder_ = nullptr;
  AudioDevice* audio_ = nullptr;
  std::string notice_;
  bool paused_ = false;
  std::chrono::steady_clock::time_point volumeShownUntil_{};
  Terminal terminal_;
  std::deque<uint8_t> menuKeys_;
  std::unique_ptr<Window> window_;
  bool windowFailed_ = false;
  bool showsGraphics_ = false;  // with the terminal as text screen, the window opens at mode 13h
  HostStop stopCause_ = HostStop::kNone;
  Pacer pacer_{*this};
  bool anchored_ = false;
  std::chrono::steady_clock::time_point wallAnchor_;
  host::Time virtualAnchor_ = 0;
};

}  // namespace app

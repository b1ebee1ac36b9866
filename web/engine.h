// The show on the emulated PC, run by the page in slices: a slice goes on until the virtual clock
// reaches the wall clock's time (or a chosen frame has been shown), the program waits for a key
// that has not come, or the program ends. The page draws the last picture and plays the sound
// between slices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/keyboard_feed.h"
#include "platform/host/gf1.h"
#include "platform/host/machine.h"
#include "web/audio_out.h"

namespace web {

struct EngineSettings {
  std::filesystem::path dosDirectory;  // where zorva.dat is
  std::string commandTail;             // " -S", as DOS passes it
  bool sound = true;                   // a Gravis Ultrasound at 240h, IRQ 5, as natively
  std::vector<uint8_t> textFont;
};

class Engine : public host::MachineHost {
 public:
  enum class State { kRunning, kWaitingKey, kFinished };

  explicit Engine(EngineSettings settings);
  ~Engine() override;

  // Runs the program until its clock reaches until or frame number untilFrame has been shown;
  // wallSeconds is the page's clock now, for the sound's queue.
  void Run(host::Time until, uint64_t untilFrame, double wallSeconds);
  State state() const;
  // The BIOS is in its key wait (with or without typed answers still to take).
  bool inKeyWait() const { return waitingKey_ && !machine_->finished(); }

  // An answer for the BIOS's key wait (the sound menu): a character code.
  void TypeKey(uint8_t character);
  // A scan code from the page's keyboard, for the keyboard controller (the show reads port
  // 0x60). Codes wait in the keyboard until the controller has room, as in the window.
  void PressKey(uint8_t code);

  // The picture the monitor shows, as RGBA; TakePicture says whether it changed since the last
  // take and makes rgba() the new one.
  bool TakePicture();
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  int width() const { return shownWidth_; }
  int height() const { return shownHeight_; }
  uint64_t pictureNumber() const { return shownNumber_; }
  // The last retrace the program has gone through.
  uint64_t frameNumber() const { return lastNumber_; }
  // The characters of a text-mode row as the screen shows them (for a click on the menu).
  std::string TextRow(int row) const;

  AudioOut& audio() { return audio_; }
  // A copy of the card's own output (interleaved stereo at its rate) from now on, for checks
  // against the native program's.
  void CaptureCard(bool on) { capturing_ = on; }
  std::vector<int16_t>& captured() { return captured_; }
  host::Machine& machine() { return *machine_; }

  // What the emulated PC asks of its front end.
  void ConsoleOutput(std::string_view bytes) override;
  host::KeyInput keyInput() override { return host::KeyInput::kDirect; }
  std::optional<uint8_t> WaitKey() override;
  void OnFrame(const host::Frame& frame) override;

 private:
  // The card's output up to now, to the sound's queue.
  void FlushSound();
  // Makes the screen as the monitor shows it now the picture to take.
  void OwnPicture();

  std::unique_ptr<host::Machine> machine_;
  std::unique_ptr<host::Gf1> card_;
  std::unique_ptr<app::KeyboardFeed> keyboard_;
  AudioOut audio_;
  bool capturing_ = false;
  std::vector<int16_t> captured_;

  host::Time until_ = 0;
  uint64_t untilFrame_ = 0;
  double wallSeconds_ = 0;
  std::string typed_;
  bool waitingKey_ = false;

  // The picture to take, if any: the frame the program is paused at, or own_.
  const host::Frame* latest_ = nullptr;
  host::Frame own_;  // a scan-out of the engine's own: a key wait's text screen, the end's
  uint64_t lastNumber_ = 0;
  bool seenRetrace_ = false;
  std::vector<uint8_t> rgba_;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
  uint64_t shownNumber_ = 0;
  std::vector<uint8_t> shownPixels_;
  std::array<uint8_t, 768> shownDac_{};
};

}  // namespace web

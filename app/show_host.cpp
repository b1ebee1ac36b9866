#include "app/show_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/frame_scaler.h"
#include "app/png_writer.h"
#include "platform/host/bios.h"

namespace app {

KeyScript::KeyScript(std::vector<ScheduledCode> codes, host::KeyboardController& keyboard)
    : codes_(std::move(codes)), keyboard_(keyboard) {
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  for (size_t i = 1; i < codes_.size(); ++i) {
    codes_[i].time = std::max(codes_[i].time, codes_[i - 1].time + kCodeGap);
  }
}

host::Time KeyScript::NextEvent() const {
  return next_ < codes_.size() ? codes_[next_].time : host::kNever;
}

void KeyScript::RunUntil(host::Time now) {
  while (next_ < codes_.size() && codes_[next_].time <= now) keyboard_.Send(codes_[next_++].code);
}

ShowHost::ShowHost(const Options& options, TextScreen textScreen, std::optional<Icon> icon)
    : options_(options),
      textScreen_(textScreen),
      menuKeys_(options.menuKeys.begin(), options.menuKeys.end()) {
  if (!options_.headless) {
    window_ = std::make_unique<Window>(
        WindowOptions{options_.fullscreen, options_.integerScaling, "ZORVA", std::move(icon)});
  }
}

ShowHost::~ShowHost() = default;

void ShowHost::ConsoleOutput(std::string_view bytes) {
  // Standard output carries the program's text whatever shows the text screen: scripts and
  // logs read it.
  terminal_.Write(bytes);
}

bool ShowHost::WindowReady() {
  if (!window_ || windowFailed_) return false;
  if (!window_->isOpen() && !window_->Open()) windowFailed_ = true;
  return window_->isOpen();
}

host::KeyInput ShowHost::keyInput() {
  if (recorder_) return host::KeyInput::kKeyboard;
  // Without a window to type in, the window's text screen falls back on the terminal.
  if (textScreen_ != TextScreen::kWindow || !WindowReady()) return host::KeyInput::kDirect;
  // The command line's answers, typed on the keyboard ahead of any key from the window.
  for (; !menuKeys_.empty() && feed_; menuKeys_.pop_front()) {
    if (const uint8_t make = host::KeyboardController::MakeCodeFor(menuKeys_.front())) {
      feed_->Push(make);
      feed_->Push(uint8_t(make | 0x80));
    }
  }
  return host::KeyInput::kKeyboard;
}

std::optional<uint8_t> ShowHost::WaitKey() {
  anchored_ = false;  // the clock stands still while the program waits for a key
  if (!menuKeys_.empty()) {
    const uint8_t key = menuKeys_.front();
    menuKeys_.pop_front();
    return key;
  }
  if (options_.headless) return std::nullopt;
  const auto key = terminal_.ReadKey();
  // A stop signal cuts the wait short: the machine stops for the signal, not for the end of the
  // keyboard input.
  if (!key && StopSignalled()) Stop(HostStop::kSignal, "signal");
  return key;
}

void ShowHost::Stop(HostStop cause, const char* message) {
  // The first reason stands: a window closed after a failed write does not hide the failure.
  if (machine_->stopRequested()) return;
  stopCause_ = cause;
  machine_->RequestStop(host::StopReason::kHostStop, message);
}

void ShowHost::OnVideoMode(uint8_t mode) {
  if (mode == 0x13) showsGraphics_ = true;
}

bool ShowHost::WantFrame(uint64_t number) const {
  if (options_.frameRanges.empty()) return true;
  return std::any_of(options_.frameRanges.begin(), options_.frameRanges.end(),
                     [number](const auto& r) { return number >= r.first && number <= r.second; });
}

void ShowHost::SaveScreenshot(const host::Frame& frame) {
  // The picture as the monitor shows it: 4:3, crisp, large enough for every pixel of the mode.
  char name[64];
  std::snprintf(name, sizeof name, "zorva-%06llu.png", (unsigned long long)frame.number);
  FrameScaler scaler(kScreenshotWidth, kScreenshotHeight);
  scaler.Scale(frame);
  if (WritePng(name, kScreenshotWidth, kScreenshotHeight, scaler.rgb())) {
    std::fprintf(stderr, "zorva: saved %s\n", name);
  } else {
    std::fprintf(stderr, "zorva: could not save %s\n", name);
  }
}

// Headless, a frame is looked at only to be recorded or written out.
bool ShowHost::WantsPicture(uint64_t number) {
  return !options_.headless || recorder_ || (options_.framesDirectory && WantFrame(number));
}

void ShowHost::OnFrame(const host::Frame& frame) {
  if (recorder_ && !recorder_->OnFrame(frame)) {
    Stop(HostStop::kOutputFailed, "cannot write the recording");
  }
  if (options_.framesDirectory && WantFrame(frame.number)) {
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06llu.png", (unsigned long long)frame.number);
    if (!WritePng(*options_.framesDirectory / name, frame.width, frame.height, frame.ToRgb())) {
      Stop(HostStop::kOutputFailed, "cannot write frames");
    }
  }
  const bool windowShows = textScreen_ == TextScreen::kWindow || showsGraphics_;
  if (windowShows && WindowReady()) {
    window_->Present(frame);
    const auto events = window_->Poll([this](uint8_t code) {
      if (feed_) {
        feed_->Push(code);
      } else {
        machine_->SendScanCode(code);
      }
    });
    Act(events, frame);
    if (events.pause && !machine_->stopRequested()) Pause(frame);
    if (std::chrono::steady_clock::now() > volumeShownUntil_) UpdateTitle();
  }
  // Headless, with the BIOS waiting for a key that no script will type: nothing can go on.
  if (options_.headless && keys_ && keys_->done() && machine_->bios().waitingForKey()) {
    machine_->RequestStop(host::StopReason::kInputEnded, "no more keys");
  }
  if (StopSignalled()) Stop(HostStop::kSignal, "signal");
}

void ShowHost::Act(const Window::Events& events, const host::Frame& frame) {
  if (events.screenshot) SaveScreenshot(frame);
  if (events.volumeSteps != 0) ChangeVolume(events.volumeSteps);
  if (events.closed) Stop(HostStop::kWindowClosed, "window closed");
}

void ShowHost::Pause(const host::Frame& frame) {
  // The virtual clock stands still in here: the program, the card and their times wait.
  paused_ = true;
  if (audio_) audio_->Hold();
  UpdateTitle();
  while (paused_ && !machine_->stopRequested()) {
    if (StopSignalled()) Stop(HostStop::kSignal, "signal");
    SDL_WaitEventTimeout(nullptr, 100);  // an event or a moment, whichever comes first
    // Keys typed meanwhile are the window's alone: the program sees none of them.
    const auto events = window_->Poll([](uint8_t) {});
    Act(events, frame);
    if (events.pause) paused_ = false;
    if (std::chrono::steady_clock::now() > volumeShownUntil_) UpdateTitle();
  }
  paused_ = false;
  anchored_ = false;  // the wall clock went on alone: pace from here
  UpdateTitle();
}

void ShowHost::ChangeVolume(int steps) {
  if (!audio_) return;
  constexpr int kStep = 5;  // per cent
  audio_->SetVolume(audio_->volume() + steps * kStep);
  volumeShownUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  UpdateTitle();
}

void ShowHost::SetNotice(std::string notice) {
  notice_ = std::move(notice);
  UpdateTitle();
}

void ShowHost::UpdateTitle() {
  if (!window_) return;
  std::string title = "ZORVA";
  if (paused_) title += " - paused";
  if (audio_ && std::chrono::steady_clock::now() <= volumeShownUntil_) {
    title += " - volume " + std::to_string(audio_->volume()) + " %";
  }
  if (!notice_.empty()) title += " - " + notice_;
  window_->SetTitle(title);
}

void ShowHost::HoldTextScreen(const host::Frame& screen) {
  if (textScreen_ != TextScreen::kWindow || !WindowReady()) return;
  window_->Present(screen);
  bool done = false;
  while (!done && !StopSignalled()) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 200)) continue;
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ||
        (e.type == SDL_KEYDOWN && !e.key.repeat)) {
      done = true;
    }
    if (e.type == SDL_WINDOWEVENT) window_->Refresh();
  }
}

void ShowHost::Pace(host::Time virtualTime) {
  using namespace std::chrono;
  const auto now = steady_clock::now();
  if (!anchored_) {
    anchored_ = true;
    wallAnchor_ = now;
    virtualAnchor_ = virtualTime;
    return;
  }
  const auto due = wallAnchor_ + nanoseconds((virtualTime - virtualAnchor_) / host::kNanosecond);
  if (due > now) {
    std::this_thread::sleep_until(due);
  } else if (now - due > milliseconds(250)) {
    anchored_ = false;  // far behind (the machine was stopped in a debugger): start afresh
  }
}

}  // namespace app

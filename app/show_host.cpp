#include "app/show_host.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/png_writer.h"

namespace app {

KeyScript::KeyScript(std::vector<ScheduledCode> codes, host::KeyboardController& keyboard)
    : codes_(std::move(codes)), keyboard_(keyboard) {
  std::stable_sort(codes_.begin(), codes_.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
}

host::Time KeyScript::NextEvent() const {
  return next_ < codes_.size() ? codes_[next_].time : host::kNever;
}

void KeyScript::RunUntil(host::Time now) {
  while (next_ < codes_.size() && codes_[next_].time <= now) keyboard_.Send(codes_[next_++].code);
}

ShowHost::ShowHost(const Options& options)
    : options_(options), menuKeys_(options.menuKeys.begin(), options.menuKeys.end()) {
  if (!options_.headless) {
    window_ = std::make_unique<Window>(
        WindowOptions{options_.fullscreen, options_.integerScaling, "ZORVA"});
  }
}

ShowHost::~ShowHost() = default;

void ShowHost::ConsoleOutput(std::string_view bytes) {
  terminal_.Write(bytes);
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
  if (!key && StopSignalled()) machine_->RequestStop(host::StopReason::kHostStop, "signal");
  return key;
}

void ShowHost::OnVideoMode(uint8_t mode) {
  if (mode == 0x13 && window_) window_->Open();
}

bool ShowHost::WantFrame(uint64_t number) const {
  if (options_.frameRanges.empty()) return true;
  return std::any_of(options_.frameRanges.begin(), options_.frameRanges.end(),
                     [number](const auto& r) { return number >= r.first && number <= r.second; });
}

void ShowHost::SaveScreenshot(const host::Frame& frame) {
  char name[64];
  std::snprintf(name, sizeof name, "zorva-shot-%06llu.png", (unsigned long long)frame.number);
  if (WritePng(name, frame.width, frame.height, frame.ToRgb())) {
    std::fprintf(stderr, "zorva: saved %s\n", name);
  }
  ++screenshots_;
}

void ShowHost::OnFrame(const host::Frame& frame) {
  ++framesSeen_;
  if (options_.framesDirectory && WantFrame(frame.number)) {
    char name[64];
    std::snprintf(name, sizeof name, "frame-%06llu.png", (unsigned long long)frame.number);
    if (!WritePng(*options_.framesDirectory / name, frame.width, frame.height, frame.ToRgb())) {
      machine_->RequestStop(host::StopReason::kHostStop, "cannot write frames");
    }
  }
  if (window_ && window_->isOpen()) {
    window_->Present(frame);
    const auto events = window_->Poll([this](uint8_t code) { machine_->SendScanCode(code); });
    if (events.screenshot) SaveScreenshot(frame);
    if (events.closed) machine_->RequestStop(host::StopReason::kHostStop, "window closed");
  }
  if (StopSignalled()) machine_->RequestStop(host::StopReason::kHostStop, "signal");
  if (!options_.headless) Pace(frame.time);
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

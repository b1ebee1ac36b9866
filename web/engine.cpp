#include "web/engine.h"

#include <algorithm>
#include <cstdio>

#include "control/entry.h"
#include "platform/host/gf1_attach.h"

namespace web {

// Brings the card's output out every couple of milliseconds of virtual time, whatever the program
// is doing.
class Engine::AudioPump : public host::TimedDevice {
 public:
  static constexpr host::Time kPeriod = 2 * host::kMillisecond;
  explicit AudioPump(host::Gf1& card) : card_(card) {}
  host::Time NextEvent() const override { return next_; }
  void RunUntil(host::Time now) override {
    card_.RenderUntil(now);
    card_.Flush();
    while (next_ <= now) next_ += kPeriod;
  }

 private:
  host::Gf1& card_;
  host::Time next_ = kPeriod;
};

Engine::Engine(EngineSettings settings) {
  host::MachineConfig config;
  config.dosDirectory = settings.dosDirectory;
  config.commandTail = settings.commandTail;
  config.textFont = std::move(settings.textFont);
  machine_ = std::make_unique<host::Machine>(config, *this);
  keyboard_ = std::make_unique<app::KeyboardFeed>(machine_->keyboard(), machine_->clock());
  machine_->AttachTimed(keyboard_.get());
  if (settings.sound) {
    card_ = host::AttachGf1(*machine_, {0x240, 5});
    card_->SetAudioSink([this](const int16_t* frames, size_t count, double rate) {
      if (capturing_) captured_.insert(captured_.end(), frames, frames + 2 * count);
      audio_.Write(frames, count, rate, wallSeconds_);
    });
    pump_ = std::make_unique<AudioPump>(*card_);
    machine_->AttachTimed(pump_.get());
  }
  machine_->Start([] { ZorvaMain(); });
}

Engine::~Engine() = default;

void Engine::Run(host::Time until, uint64_t untilFrame, double wallSeconds) {
  until_ = until;
  untilFrame_ = untilFrame;
  wallSeconds_ = wallSeconds;
  if (machine_->finished()) return;
  for (;;) {
    if (waitingKey_ && typed_.empty()) return;
    if (machine_->Now() >= until_ || (shownFrame_ && latest_.number >= untilFrame_)) return;
    if (!machine_->Resume()) break;
  }
  // The end: the rest of the sound, and the text screen the program left.
  if (card_) {
    card_->RenderUntil(machine_->Now());
    card_->Flush();
  }
  latest_ = machine_->vga().Scanout();
  latest_.number = machine_->vga().framesStarted();
  latestNew_ = true;
}

Engine::State Engine::state() const {
  if (machine_->finished()) return State::kFinished;
  return waitingKey_ && typed_.empty() ? State::kWaitingKey : State::kRunning;
}

void Engine::TypeKey(uint8_t character) {
  typed_.push_back(char(character));
}

void Engine::PressKey(uint8_t code) {
  keyboard_->Push(code);
}

void Engine::ConsoleOutput(std::string_view bytes) {
  // The program's messages also go to the browser's console, as the native program's go to its
  // standard output.
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

std::optional<uint8_t> Engine::WaitKey() {
  // The clock stands still while the BIOS waits: the menu is the same however long the answer
  // takes, and so is the show after it. The page shows the text screen meanwhile.
  while (typed_.empty()) {
    if (machine_->stopRequested()) return std::nullopt;
    latest_ = machine_->vga().Scanout();
    latest_.number = machine_->vga().framesStarted();
    latestNew_ = true;
    waitingKey_ = true;
    machine_->Pause();
  }
  waitingKey_ = false;
  const uint8_t key = uint8_t(typed_.front());
  typed_.erase(typed_.begin());
  return key;
}

void Engine::OnFrame(const host::Frame& frame) {
  latest_ = frame;
  latestNew_ = true;
  shownFrame_ = true;
  if (frame.time >= until_ || frame.number >= untilFrame_) machine_->Pause();
}

bool Engine::TakePicture() {
  if (!latestNew_) return false;
  latestNew_ = false;
  const host::Frame& f = latest_;
  if (f.width == shownWidth_ && f.height == shownHeight_ && f.dac == shownDac_ &&
      f.pixels == shownPixels_) {
    shownNumber_ = f.number;
    return false;
  }
  shownWidth_ = f.width;
  shownHeight_ = f.height;
  shownNumber_ = f.number;
  shownPixels_ = f.pixels;
  shownDac_ = f.dac;
  // The DAC's 6-bit components widened to 8 bits as the native frames are.
  std::array<uint32_t, 256> palette;
  for (int i = 0; i < 256; ++i) {
    auto widen = [](uint8_t c) { return uint32_t((c << 2) | (c >> 4)) & 0xFF; };
    palette[i] = widen(f.dac[i * 3]) | widen(f.dac[i * 3 + 1]) << 8 |
                 widen(f.dac[i * 3 + 2]) << 16 | 0xFF000000u;
  }
  rgba_.resize(f.pixels.size() * 4);
  uint32_t* out = reinterpret_cast<uint32_t*>(rgba_.data());
  for (size_t i = 0; i < f.pixels.size(); ++i) out[i] = palette[f.pixels[i]];
  return true;
}

std::string Engine::TextRow(int row) const {
  const host::Vga& vga = machine_->vga();
  const uint32_t columns = vga.Crtc(1) + 1u;
  std::string text;
  if (row < 0 || row >= 50) return text;
  // Text memory as the CRT controller reads it in the text modes (word mode): the characters in
  // plane 0 at even addresses, a row Crtc(0x13) words on from the one above.
  const uint32_t first = vga.StartAddress() + uint32_t(row) * vga.Crtc(0x13) * 2u;
  for (uint32_t c = 0; c < columns; ++c) {
    text.push_back(char(vga.PlaneByte(0, ((first + c) * 2) & 0xFFFF)));
  }
  return text;
}

}  // namespace web

#include "web/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/carried_text.h"
#include "control/entry.h"
#include "platform/host/gf1_attach.h"
#include "services/shared_constants.h"

namespace web {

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
  }
  // A data file of a party's own (zorva-build's) carries its invitation: the page types it too.
  const app::CarriedText text = app::TakeCarriedText(settings.dosDirectory / datafile::kName);
  if (!text.damage.empty()) std::fprintf(stderr, "zorva.dat: %s\n", text.damage.c_str());
  machine_->Start([] { ZorvaMain(); });
}

Engine::~Engine() = default;

void Engine::Run(host::Time until, uint64_t untilFrame, double wallSeconds) {
  until_ = until;
  untilFrame_ = untilFrame;
  wallSeconds_ = wallSeconds;
  if (machine_->finished()) return;
  for (;;) {
    if ((waitingKey_ && typed_.empty()) || machine_->Now() >= until_ ||
        (seenRetrace_ && lastNumber_ >= untilFrame_)) {
      FlushSound();
      return;
    }
    if (!machine_->Resume()) break;
  }
  // The end: the rest of the sound, and the text screen the program left.
  FlushSound();
  OwnPicture();
}

void Engine::FlushSound() {
  // The page sends the sound once a slice, so the card's output comes out once a slice too.
  if (!card_) return;
  card_->RenderUntil(machine_->Now());
  card_->Flush();
}

void Engine::OwnPicture() {
  own_ = machine_->vga().Scanout();
  own_.number = machine_->vga().framesStarted();
  latest_ = &own_;
  lastNumber_ = own_.number;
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
    OwnPicture();
    waitingKey_ = true;
    machine_->Pause();
  }
  waitingKey_ = false;
  const uint8_t key = uint8_t(typed_.front());
  typed_.erase(typed_.begin());
  return key;
}

void Engine::OnFrame(const host::Frame& frame) {
  seenRetrace_ = true;
  lastNumber_ = frame.number;
  if (frame.time < until_ && frame.number < untilFrame_) return;
  // The slice ends here. The frame stays alive while the program is paused in this call, which
  // is when the page takes the picture: no copy of it is needed.
  latest_ = &frame;
  machine_->Pause();
  latest_ = nullptr;
}

namespace {

// Whether two pictures' bytes are the same, eight at a time.
bool SameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return false;
  const size_t n = a.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace

bool Engine::TakePicture() {
  if (!latest_) return false;
  const host::Frame& f = *latest_;
  latest_ = nullptr;  // taken
  shownNumber_ = f.number;
  if (f.width == shownWidth_ && f.height == shownHeight_ && f.dac == shownDac_ &&
      SameBytes(f.pixels, shownPixels_)) {
    return false;
  }
  shownWidth_ = f.width;
  shownHeight_ = f.height;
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
  const uint8_t* in = f.pixels.data();
  for (size_t i = 0, n = f.pixels.size(); i < n; ++i) out[i] = palette[in[i]];
  shownPixels_ = f.pixels;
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

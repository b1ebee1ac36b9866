// What the page's script calls: one engine per instance of the module (a new show is a new
// instance, as a new process is natively, so the program's state starts as at power-on).
// Functions that run the program return nothing: under Asyncify a function whose call switches
// stacks returns no value to the script, so the script asks the getters afterwards.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/console_font.h"
#include "web/engine.h"

namespace {

constexpr const char* kDosDirectory = "/dos";
std::unique_ptr<web::Engine> engine;

}  // namespace

extern "C" {

// The data file (or any file of the DOS current directory), written before the start.
EMSCRIPTEN_KEEPALIVE int zorva_put_file(const char* name, const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(kDosDirectory, ec);
  const std::filesystem::path path = std::filesystem::path(kDosDirectory) / name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && written;
}

EMSCRIPTEN_KEEPALIVE void zorva_start(const char* commandTail, int sound) {
  web::EngineSettings settings;
  settings.dosDirectory = kDosDirectory;
  settings.commandTail = commandTail;
  settings.sound = sound != 0;
  settings.textFont = app::BuiltInTextFont();
  engine = std::make_unique<web::Engine>(std::move(settings));
}

// Times in microseconds of the virtual clock; wallMs is the page's clock.
EMSCRIPTEN_KEEPALIVE void zorva_run(double untilUs, double untilFrame, double wallMs) {
  const host::Time until = untilUs >= 1e13 ? host::kNever : host::Time(untilUs * 1e6);
  engine->Run(until, untilFrame >= 1e15 ? UINT64_MAX : uint64_t(untilFrame), wallMs / 1000);
}

EMSCRIPTEN_KEEPALIVE int zorva_state() {
  return int(engine->state());
}

EMSCRIPTEN_KEEPALIVE int zorva_in_key_wait() {
  return engine->inKeyWait();
}

EMSCRIPTEN_KEEPALIVE double zorva_now_us() {
  return double(engine->machine().Now()) / 1e6;
}

EMSCRIPTEN_KEEPALIVE int zorva_exit_code() {
  return engine->machine().exitCode();
}

EMSCRIPTEN_KEEPALIVE void zorva_type(int character) {
  engine->TypeKey(uint8_t(character));
}

EMSCRIPTEN_KEEPALIVE void zorva_press(int code) {
  engine->PressKey(uint8_t(code));
}

EMSCRIPTEN_KEEPALIVE int zorva_take_picture() {
  return engine->TakePicture();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* zorva_picture() {
  return engine->rgba().data();
}

EMSCRIPTEN_KEEPALIVE int zorva_picture_width() {
  return engine->width();
}

EMSCRIPTEN_KEEPALIVE int zorva_picture_height() {
  return engine->height();
}

EMSCRIPTEN_KEEPALIVE double zorva_picture_number() {
  return double(engine->pictureNumber());
}

EMSCRIPTEN_KEEPALIVE double zorva_frame_number() {
  return double(engine->frameNumber());
}

EMSCRIPTEN_KEEPALIVE const char* zorva_text_row(int row) {
  static std::string text;
  text = engine->TextRow(row);
  return text.c_str();
}

// The sound on its way to the worklet.
EMSCRIPTEN_KEEPALIVE void zorva_audio_report(double queueFrames, double taken, double clears,
                                             double wallMs) {
  engine->audio().Report(queueFrames, taken, uint32_t(clears), wallMs / 1000);
}

EMSCRIPTEN_KEEPALIVE const float* zorva_audio_frames() {
  return engine->audio().pending().frames.data();
}

EMSCRIPTEN_KEEPALIVE int zorva_audio_count() {
  return int(engine->audio().pending().frames.size() / 2);
}

EMSCRIPTEN_KEEPALIVE double zorva_audio_rate() {
  return engine->audio().pending().rate;
}

// Bit 0: clear the queue first, bit 1: pause first, bit 2: start playing after.
EMSCRIPTEN_KEEPALIVE int zorva_audio_flags() {
  const auto& b = engine->audio().pending();
  return (b.clearFirst ? 1 : 0) | (b.pauseFirst ? 2 : 0) | (b.startAfter ? 4 : 0);
}

EMSCRIPTEN_KEEPALIVE double zorva_audio_sent() {
  return engine->audio().sent();
}

EMSCRIPTEN_KEEPALIVE double zorva_audio_clears() {
  return engine->audio().clears();
}

EMSCRIPTEN_KEEPALIVE double zorva_audio_correction() {
  return engine->audio().correction();
}

EMSCRIPTEN_KEEPALIVE void zorva_audio_new_consumer() {
  engine->audio().NewConsumer();
}

EMSCRIPTEN_KEEPALIVE void zorva_audio_hold(int held, double wallMs) {
  engine->audio().Hold(held != 0, wallMs / 1000);
}

EMSCRIPTEN_KEEPALIVE void zorva_capture_card(int on) {
  engine->CaptureCard(on != 0);
}

// The card's output captured since the last take (interleaved stereo frames), then emptied.
EMSCRIPTEN_KEEPALIVE const int16_t* zorva_captured() {
  return engine->captured().data();
}

EMSCRIPTEN_KEEPALIVE int zorva_captured_count() {
  return int(engine->captured().size() / 2);
}

EMSCRIPTEN_KEEPALIVE void zorva_captured_clear() {
  engine->captured().clear();
}

EMSCRIPTEN_KEEPALIVE void zorva_audio_take() {
  engine->audio().TakePending();
}

}  // extern "C"

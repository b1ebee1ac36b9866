// The coroutine on emscripten's fibers, for the browser (built with -sASYNCIFY): a switch
// unwinds one stack into its fiber's save area and rewinds the other from its own.
#if defined(__EMSCRIPTEN__)

#include <emscripten/fiber.h>

#include <cstdlib>
#include <vector>

#include "platform/host/coroutine.h"

namespace host {

namespace {
// What a switch saves of the calls below it. The host side is shallow (the front end's step and
// Resume); the program's side holds every frame from its entry down to the pause. Too small a
// save area ends the page with a bare "unreachable".
constexpr size_t kHostSaveArea = 16 << 10;
constexpr size_t kBodySaveArea = 256 << 10;
}  // namespace

struct Coroutine::State {
  void (*entry)() = nullptr;
  emscripten_fiber_t host{};
  emscripten_fiber_t body{};
  std::vector<unsigned char> stack;
  std::vector<unsigned char> hostSave;
  std::vector<unsigned char> bodySave;
};

Coroutine::Coroutine(size_t stackSize, void (*body)()) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.entry = body;
  s.stack.assign(stackSize, 0);
  s.hostSave.assign(kHostSaveArea, 0);
  s.bodySave.assign(kBodySaveArea, 0);
  emscripten_fiber_init(
      &s.body,
      [](void* arg) {
        static_cast<State*>(arg)->entry();
        std::abort();  // a body ends by leaving
      },
      &s, s.stack.data(), s.stack.size(), s.bodySave.data(), s.bodySave.size());
}

Coroutine::~Coroutine() = default;

void Coroutine::Resume() {
  State& s = *state_;
  emscripten_fiber_init_from_current_context(&s.host, s.hostSave.data(), s.hostSave.size());
  emscripten_fiber_swap(&s.host, &s.body);
}

void Coroutine::Pause() {
  emscripten_fiber_swap(&state_->body, &state_->host);
}

void Coroutine::Leave() {
  emscripten_fiber_swap(&state_->body, &state_->host);
  std::abort();  // never resumed
}

}  // namespace host

#endif

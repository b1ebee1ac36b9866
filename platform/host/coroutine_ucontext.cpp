// The coroutine on ucontext, for the native machine.
#if !defined(__EMSCRIPTEN__)

#include <ucontext.h>

#include <cstdlib>
#include <vector>

#include "platform/host/coroutine.h"

// ASan must be told of every switch between the two stacks. gcc announces it with
// __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZORVA_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVA_ASAN_FIBERS 1
#endif
#endif
#if ZORVA_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace host {

struct Coroutine::State {
  void (*entry)() = nullptr;
  bool started = false;
  ucontext_t host{};
  ucontext_t body{};
  std::vector<unsigned char> stack;
#if ZORVA_ASAN_FIBERS
  void* hostFakeStack = nullptr;
  void* bodyFakeStack = nullptr;
  const void* hostBottom = nullptr;
  size_t hostSize = 0;
#endif
};

namespace {

// makecontext passes only ints: the state of the body that starts travels through this.
thread_local Coroutine::State* starting = nullptr;

}  // namespace

Coroutine::Coroutine(size_t stackSize, void (*body)()) : state_(std::make_unique<State>()) {
  state_->stack.assign(stackSize, 0);
  getcontext(&state_->body);
  state_->body.uc_stack.ss_sp = state_->stack.data();
  state_->body.uc_stack.ss_size = state_->stack.size();
  state_->body.uc_link = nullptr;
  state_->entry = body;
  makecontext(
      &state_->body,
      [] {
        State* s = starting;
#if ZORVA_ASAN_FIBERS
        __sanitizer_finish_switch_fiber(nullptr, &s->hostBottom, &s->hostSize);
#endif
        s->entry();
        std::abort();  // a body ends by leaving
      },
      0);
}

Coroutine::~Coroutine() = default;

void Coroutine::Resume() {
  if (!state_->started) {
    state_->started = true;
    starting = state_.get();
  }
#if ZORVA_ASAN_FIBERS
  __sanitizer_start_switch_fiber(&state_->hostFakeStack, state_->stack.data(),
                                 state_->stack.size());
#endif
  swapcontext(&state_->host, &state_->body);
#if ZORVA_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(state_->hostFakeStack, nullptr, nullptr);
#endif
}

void Coroutine::Pause() {
#if ZORVA_ASAN_FIBERS
  __sanitizer_start_switch_fiber(&state_->bodyFakeStack, state_->hostBottom, state_->hostSize);
#endif
  swapcontext(&state_->body, &state_->host);
#if ZORVA_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(state_->bodyFakeStack, &state_->hostBottom, &state_->hostSize);
#endif
}

void Coroutine::Leave() {
#if ZORVA_ASAN_FIBERS
  // This stack is never resumed: its fake stack may go.
  __sanitizer_start_switch_fiber(nullptr, state_->hostBottom, state_->hostSize);
#endif
  setcontext(&state_->host);
  std::abort();  // setcontext does not return
}

}  // namespace host

#endif

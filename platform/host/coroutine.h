// The program's own stack beside the host's, and the switch between the two. The program runs
// as a coroutine of the host: the host resumes it, and it comes back when it pauses (a front end
// that must return to its event loop) or leaves for good. Natively the switch is ucontext's; in
// the browser, where there is no ucontext, it is emscripten's fibers.
#pragma once

#include <cstddef>
#include <memory>

namespace host {

class Coroutine {
 public:
  // body runs on a stack of its own at the first Resume; it must end by calling Leave.
  Coroutine(size_t stackSize, void (*body)());
  ~Coroutine();
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;

  // From the host: runs the body until it pauses or leaves.
  void Resume();
  // From the body: back to the host's Resume; returns when the host resumes the body again.
  void Pause();
  // From the body: back to the host's Resume for good. The body's stack is abandoned as it is.
  [[noreturn]] void Leave();

  // The two stacks and what a switch keeps of them: each implementation's own.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace host

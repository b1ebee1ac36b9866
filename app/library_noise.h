// What the libraries under the window and the sound device print on their own (SDL's drivers,
// ALSA's configuration, JACK, Mesa, Wayland) is no message for the person at the terminal: the
// program says what matters itself ("no sound: ...", "no window: ...").
#pragma once

#include <string>

namespace app {

// While it lives, standard error goes into a file of its own; the terminal gets it back after.
class QuietStandardError {
 public:
  QuietStandardError();
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

  // What was printed meanwhile.
  std::string said() const;

 private:
  int saved_ = -1;    // the real standard error
  int capture_ = -1;  // where it went
};

// SDL's own log and ALSA's error reports (which the sound thread may print at any time) go
// nowhere. Call once SDL's sound is up (ALSA is loaded by then, when SDL uses it).
void SilenceLibraryLogs();

}  // namespace app

// The text screen of the native program when it runs in a terminal: DOS output goes to standard
// output byte for byte; the BIOS key wait reads the terminal raw, without echo. The terminal's
// modes come back on every way out, signals included.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Write(std::string_view bytes);
  // One key: its character byte; nothing at the end of the input or when interrupted.
  std::optional<uint8_t> ReadKey();
  bool interactive() const { return interactive_; }

  // Puts the terminal back as it was found; safe from a signal handler.
  static void Restore();

 private:
  bool interactive_ = false;
};

// Signals that end the program: the first one sets this and the front end stops the machine.
// SIGINT, SIGTERM and SIGHUP are caught; a second one ends the process at once, removing
// the temporary files of a recording (temporary_file.h). Every other
// signal that ends the process puts the terminal back first and then ends it as it would have;
// Ctrl+Z gives the terminal back as it was found while the program is stopped, and the key read's
// modes come back when it goes on (after any stop, SIGSTOP included).
void InstallStopSignals();
bool StopSignalled();
int StopSignalNumber();

}  // namespace app

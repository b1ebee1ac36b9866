// The native program as a child process of a test: started on a pseudo-terminal of its own (as
// its controlling terminal, like a program started from a shell) or on plain pipes, with its
// output collected, and waited for with a time limit.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostile {

class ChildProcess {
 public:
  struct Options {
    bool terminal = true;  // a pseudo-terminal as stdin, stdout and stderr; else pipes
    std::vector<std::string> environment;  // NAME=VALUE added to the test's own
    std::string directory;                 // to run in; empty for the test's own
    int keepFd = -1;                       // a descriptor that the program inherits
    // On the terminal: in a process group of its own, in the terminal's foreground, under a
    // session leader that waits for it as a plain sh does: it neither stops with the program
    // (Ctrl+Z stops only the program) nor touches the terminal's modes.
    bool ownGroup = false;
  };
  // A pseudo-terminal, with environment added; plain pipes.
  static Options OnTerminal(std::vector<std::string> environment = {}) {
    Options o;
    o.environment = std::move(environment);
    return o;
  }
  static Options OnPipes(int keepFd = -1) {
    Options o;
    o.terminal = false;
    o.keepFd = keepFd;
    return o;
  }
  ChildProcess(const std::vector<std::string>& argv, const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return program_; }
  // Everything the program has written so far (both streams).
  const std::string& output();
  // Waits until the output holds text; false after the time limit.
  bool WaitForOutput(std::string_view text, std::chrono::milliseconds limit);
  // Types bytes on the terminal.
  void Type(std::string_view bytes);
  void Signal(int sig);
  // The exit code (or 128 + the signal that ended it, as a shell reports it); nothing when it is
  // still running at the time limit, in which case it is killed.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  // The terminal's modes as the program found them, and as they are now.
  const termios& modesAtStart() const { return modesAtStart_; }
  termios ModesNow() const;
  // Gives the terminal modes from outside, as a shell does when it takes the terminal back.
  void SetModes(const termios& modes) const;

 private:
  void Drain(int timeoutMs);

  pid_t pid_ = -1;
  pid_t program_ = -1;  // the program itself: pid_, or the session leader's child
  int master_ = -1;     // the terminal's master side, or the read end of the pipe
  int slave_ = -1;      // kept open to look at the terminal's modes afterwards
  termios modesAtStart_{};
  std::string output_;
  bool exited_ = false;
  int status_ = 0;
};

// True when the modes that a raw key read changes are as they were.
bool SameKeyModes(const termios& a, const termios& b);

}  // namespace hostile

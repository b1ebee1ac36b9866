#include "app/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "app/temporary_file.h"

namespace app {

namespace {

termios savedModes;  // as the terminal was found
termios rawModes;    // the key read's
std::atomic<bool> modesSaved{false};
std::atomic<bool> rawActive{false};
std::atomic<int> stopSignal{0};

// Signals whose default action ends the process, besides the three that stop the show.
constexpr int kEndingSignals[] = {SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                  SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP,
                                  SIGILL,  SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV, SIGSTKFLT};
// Of those, the ones a fault raises: the faulting instruction raises it again once the handler
// returns (and abort() raises its own again), to the handler that was there before ours (a
// sanitizer's, or the default).
constexpr int kFaultSignals[] = {SIGTRAP, SIGILL, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

struct sigaction previousActions[NSIG];

bool IsFault(int sig) {
  for (int f : kFaultSignals) {
    if (f == sig) return true;
  }
  return false;
}

// Sets the terminal's modes from a signal handler too: a process in the background that changes
// them gets SIGTTOU, which would stop it here, so that one is held back meanwhile.
void SetModes(const termios& modes) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &before);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool InTheForeground() {
  return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

void OnStopSignal(int sig) {
  if (stopSignal.exchange(sig) != 0) {
    Terminal::Restore();
    RemoveTemporaryFiles();  // a recording given up while it was being finished
    _exit(128 + sig);
  }
}

void OnEndingSignal(int sig) {
  const int saved = errno;
  Terminal::Restore();
  sigaction(sig, &previousActions[sig], nullptr);
  if (!IsFault(sig)) raise(sig);  // delivered as the handler returns, to the previous action
  errno = saved;
}

// Ctrl+Z: the terminal as it was found while the program is stopped, its key read's modes again
// when it goes on (if it still has the terminal).
void OnTerminalStop(int sig) {
  const int saved = errno;
  if (modesSaved) SetModes(savedModes);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // stops here, until SIGCONT
  struct sigaction action {};
  action.sa_handler = &OnTerminalStop;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  if (rawActive && InTheForeground()) SetModes(rawModes);
  errno = saved;
}

// Continued after a stop that the program could not see (SIGSTOP), with whatever modes the
// terminal was given meanwhile: the key read's again.
void OnContinue(int) {
  const int saved = errno;
  if (rawActive && InTheForeground()) SetModes(rawModes);
  errno = saved;
}

void Catch(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking key read returns with EINTR
  sigaction(sig, &action, &previousActions[sig]);
}

}  // namespace

void InstallStopSignals() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) Catch(sig, &OnStopSignal);
  for (int sig : kEndingSignals) {
    // One that the program was started with ignored stays ignored (nohup, a pipe's reader
    // that wants no SIGPIPE).
    struct sigaction current {};
    sigaction(sig, nullptr, &current);
    if (current.sa_handler != SIG_IGN) Catch(sig, &OnEndingSignal);
  }
  struct sigaction stop {};
  sigaction(SIGTSTP, nullptr, &stop);
  if (stop.sa_handler != SIG_IGN) Catch(SIGTSTP, &OnTerminalStop);
  Catch(SIGCONT, &OnContinue);
}

bool StopSignalled() {
  return stopSignal.load() != 0;
}
int StopSignalNumber() {
  return stopSignal.load();
}

Terminal::Terminal() {
  interactive_ = isatty(STDIN_FILENO);
  if (interactive_ && tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    modesSaved = true;
    std::atexit(&Terminal::Restore);
  }
}

Terminal::~Terminal() {
  Restore();
}

void Terminal::Restore() {
  rawActive = false;
  if (modesSaved.exchange(false)) SetModes(savedModes);
}

void Terminal::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

std::optional<uint8_t> Terminal::ReadKey() {
  termios raw{};
  const bool setRaw = interactive_ && modesSaved && tcgetattr(STDIN_FILENO, &raw) == 0;
  if (setRaw) {
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    rawModes = raw;
    rawActive = true;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  std::optional<uint8_t> key;
  for (;;) {
    if (StopSignalled()) break;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&p, 1, 200);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    uint8_t c;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n == 1) key = c;
    break;
  }
  if (setRaw) {
    rawActive = false;
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  }
  return key;
}

}  // namespace app

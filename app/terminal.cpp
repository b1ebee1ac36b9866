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

termios savedModes;
std::atomic<bool> modesSaved{false};
std::atomic<int> stopSignal{0};

void OnStopSignal(int sig) {
  if (stopSignal.exchange(sig) != 0) {
    Terminal::Restore();
    RemoveTemporaryFiles();  // a recording given up while it was being finished
    _exit(128 + sig);
  }
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking key read returns with EINTR
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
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
  if (modesSaved.exchange(false)) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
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
  const bool setRaw = interactive_ && tcgetattr(STDIN_FILENO, &raw) == 0;
  if (setRaw) {
    raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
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
  if (setRaw && modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  return key;
}

}  // namespace app

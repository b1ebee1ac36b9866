/*
 * Runs a program in a child process, on a pseudo-terminal or on pipes, and gathers what it writes.
 * The constructor forks and execs, leaving the parent a non-blocking descriptor in master_. Drain
 * moves whatever waits there into output_, so the text grows only while output, WaitForOutput or
 * WaitForExit is running. Once WaitForExit has reaped the child it sets exited_, after which
 * Signal sends nothing and the destructor neither kills nor waits.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace hostile {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Options& options) {
  int readEnd = -1, writeEnd = -1;
  if (options.terminal) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    tcgetattr(slave_, &modesAtStart_);
  } else {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    readEnd = pipeEnds[0];
    writeEnd = pipeEnds[1];
    master_ = readEnd;
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> names = options.environment;
  for (char** e = environ; *e; ++e) names.emplace_back(*e);  // the ones given first win
  std::vector<char*> environment;
  // Pointers are taken only once names is complete, since growing it could move the strings they
  // point into.
  for (const std::string& e : names) environment.push_back(const_cast<char*>(e.c_str()));
  environment.push_back(nullptr);

  int report[2] = {-1, -1};  // the session leader's word on its child's pid
  if (options.ownGroup && pipe(report) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // No core file of a program that a test ends with SIGQUIT.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Only what it is given: no descriptor of the test's leaks into the program.
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != options.keepFd && fd != slave_ && fd != master_ && fd != writeEnd &&
          fd != report[1]) {
        close(fd);
      }
    }
    if (options.terminal) {
      // Only a session leader can acquire a controlling terminal, so setsid comes before
      // TIOCSCTTY.
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      if (options.ownGroup) {
        const pid_t program = fork();
        if (program != 0) {
          // Both sides of the fork set the group, so it exists whichever of them runs first.
          setpgid(program, program);
          if (write(report[1], &program, sizeof program) != sizeof program) _exit(126);
          int status = 0;
          while (program > 0 && waitpid(program, &status, 0) < 0 && errno == EINTR) {
          }
          _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        setpgid(0, 0);
        // A background process that calls tcsetpgrp gets SIGTTOU, which would stop it. An ignored
        // signal stays ignored across exec, hence the reset afterwards.
        signal(SIGTTOU, SIG_IGN);  // taking the terminal from the background
        tcsetpgrp(slave_, getpid());
        signal(SIGTTOU, SIG_DFL);
        close(report[0]);
        close(report[1]);
      }
      for (int fd = 0; fd < 3; ++fd) dup2(slave_, fd);
      close(master_);
      close(slave_);
    } else {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
      dup2(writeEnd, 1);
      dup2(writeEnd, 2);
      close(readEnd);
      close(writeEnd);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), environment.data());
    _exit(127);
  }
  if (writeEnd >= 0) close(writeEnd);
  program_ = pid_;
  if (options.ownGroup) {
    close(report[1]);
    // Blocks until the session leader reports. With the parent's write end closed, a leader that
    // dies first gives end of file instead of a hang.
    if (pid_ > 0 && read(report[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
    close(report[0]);
  }
  // Drain reads until nothing is left, which on a blocking descriptor would hang after the last
  // byte.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) {
    // Killing the session leader does not kill the program, so each gets its own SIGKILL.
    if (program_ > 0 && program_ != pid_) kill(program_, SIGKILL);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void ChildProcess::Drain(int timeoutMs) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return;
    output_.append(buffer, size_t(n));
  }
}

const std::string& ChildProcess::output() {
  Drain(0);
  return output_;
}

bool ChildProcess::WaitForOutput(std::string_view text, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  // Searches everything collected so far, so text that arrived before the call counts too.
  while (output_.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    Drain(20);
  }
  return true;
}

void ChildProcess::Type(std::string_view bytes) {
  if (write(master_, bytes.data(), bytes.size()) < 0) return;
}

void ChildProcess::Signal(int sig) {
  if (program_ > 0 && !exited_) kill(program_, sig);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!exited_) {
    // Emptying the descriptor on each turn keeps a program with much output from blocking on a
    // full buffer and never exiting.
    Drain(10);
    if (waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() > until) return std::nullopt;
  }
  // Picks up what was written between the last Drain and the exit.
  Drain(0);
  if (WIFEXITED(status_)) return WEXITSTATUS(status_);
  // A program ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(status_)) return 128 + WTERMSIG(status_);
  return std::nullopt;
}

termios ChildProcess::ModesNow() const {
  termios t{};
  // On pipes there is no slave side, and the result stays all zeros.
  if (slave_ >= 0) tcgetattr(slave_, &t);
  return t;
}

void ChildProcess::SetModes(const termios& modes) const {
  if (slave_ >= 0) tcsetattr(slave_, TCSANOW, &modes);
}

// Compares the local, input and output flags with VMIN and VTIME; a change in c_cflag or another
// control character goes unnoticed.
bool SameKeyModes(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace hostile

/*
 * Starts child processes and measures their wall and processor time. Start spawns the child and
 * notes the time; while it runs it can be polled or signalled, and Wait collects its status and
 * usage. The process id is the shared state: Wait and a move set it to -1, which tells the
 * destructor that there is nothing left to kill.
 */
#include "bench/child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void SleepUntil(double when) {
  // A signal can end nanosleep early, so the remainder is worked out again each time round. A
  // moment already past returns at once.
  for (double left = when - Now(); left > 0; left = when - Now()) {
    timespec t{time_t(left), long((left - double(time_t(left))) * 1e9)};
    nanosleep(&t, nullptr);
  }
}

std::optional<Child> Child::Start(const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, const std::string& output) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.push_back(*e);
  entries.insert(entries.end(), env.begin(), env.end());
  // Pointers are taken only once entries is complete, since growing it could move the strings.
  std::vector<char*> envp;
  for (const auto& e : entries) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error duplicates the descriptor opened just above, so both streams share one file
  // position and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const double started = Now();
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return std::nullopt;
  return Child(pid, started);
}

Child::~Child() {
  // The test matters: kill with -1 would signal every process this one may signal. The waitpid
  // leaves no zombie behind.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

double Child::CpuSeconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The command's name may hold spaces: the fields after it start behind its closing bracket.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // Skipping the bracket and the space starts at field 3, so the loop's i matches the field
  // numbers of proc's stat. The times are in clock ticks: 250 at 100 a second are 2.5 s.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Child::WallSeconds() const {
  return Now() - started_;
}

bool Child::Running() const {
  if (pid_ <= 0) return false;
  // Zeroed first, because si_pid staying 0 is what shows that the child is still running.
  siginfo_t info{};
  // A look that leaves an ended child to Wait.
  return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void Child::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

// Call it once per child: with pid_ at -1, wait4 would take any child. The wall time runs until
// the child is collected, so a late call counts the delay too.
Finished Child::Wait() {
  Finished f;
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  f.wallSeconds = Now() - started_;
  f.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A child ended by SIGKILL (9) reports 137.
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = -1;
  return f;
}

Finished RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& output) {
  auto child = Child::Start(args, env, output);
  // A failed start shows as the default status of -1.
  if (!child) return {};
  return child->Wait();
}

}  // namespace bench

// Programs the benchmark runs beside itself: started with extra environment, their standard
// output and error into files, timed by the clock and by the kernel's accounts of them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Finished {
  int status = -1;  // the exit code, or 128 + the signal that ended it
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system time of it and what it waited for
};

class Child {
 public:
  // args[0] is looked up in PATH; env entries ("NAME=value") are added to this environment.
  static std::optional<Child> Start(const std::vector<std::string>& args,
                                    const std::vector<std::string>& env = {},
                                    const std::string& output = "/dev/null");
  Child(Child&& other) noexcept : pid_(other.pid_), started_(other.started_) { other.pid_ = -1; }
  Child& operator=(Child&&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  // Its processor time so far (user and system, all its threads), from /proc.
  double CpuSeconds() const;
  double WallSeconds() const;
  bool Running() const;
  void Signal(int signal) const;
  Finished Wait();

 private:
  Child(pid_t pid, double started) : pid_(pid), started_(started) {}
  pid_t pid_;
  double started_;
};

// A run to its end.
Finished RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                  const std::string& output = "/dev/null");

// The monotonic clock in seconds.
double Now();
void SleepUntil(double when);

}  // namespace bench

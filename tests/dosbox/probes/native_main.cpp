// Runs a probe program on the emulated PC, with the current directory as its DOS directory and
// its DOS output on standard output; the exit code is the program's.
//   probe [ARGS...]                 the arguments become the command tail, as for zorva
//   probe --write-fixture FILE SIZE writes the probe's data file: byte i is (i * 7 + 3) & 255
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "control/entry.h"
#include "platform/host/machine.h"

namespace {

class ConsoleHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view bytes) override {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
};

int WriteFixture(const char* path, const char* size) {
  std::ofstream out(path, std::ios::binary);
  for (long i = 0, n = std::atol(size); i < n; ++i) out.put(char((i * 7 + 3) & 255));
  return out ? 0 : 1;
}

void RunProbe() {
  ZorvaMain();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-fixture") return WriteFixture(argv[2], argv[3]);
  host::MachineConfig config;
  for (int i = 1; i < argc; ++i) config.commandTail += std::string(" ") + argv[i];
  ConsoleHost console;
  host::Machine machine(config, console);
  const int code = machine.Run(&RunProbe);
  std::fflush(stdout);
  if (machine.stopReason() != host::StopReason::kExited) {
    std::fprintf(stderr, "probe: the machine stopped: %s\n", machine.stopMessage().c_str());
    return 125;
  }
  return code;
}

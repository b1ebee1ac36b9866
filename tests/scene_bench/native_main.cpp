// Runs the main-scene program on the emulated PC in the current directory, its DOS output on
// standard output; the arguments become the command tail.
#include <cstdio>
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

void RunProgram() {
  ZorvaMain();
}

}  // namespace

int main(int argc, char** argv) {
  host::MachineConfig config;
  for (int i = 1; i < argc; ++i) config.commandTail += std::string(" ") + argv[i];
  ConsoleHost console;
  host::Machine machine(config, console);
  const int code = machine.Run(&RunProgram);
  std::fflush(stdout);
  return code;
}

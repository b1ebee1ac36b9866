// The command line: the native program's options parsed from fuzzed arguments, then the DOS
// program's switches read from the command tail that they leave, up to where the program looks
// for its data file (there is none here).
//
// Input: the arguments, separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "control/entry.h"
#include "fuzz_pc.h"

namespace {

void RunZorva() {
  ZorvaMain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += char(data[i]);
    }
  }
  std::string error;
  const auto options = app::ParseOptions(args, &error);
  if (!options) return 0;
  fuzz::BeginInput();
  fuzz::RemoveDataFile();
  fuzz::PcSetup setup;
  setup.commandTail = options->commandTail;
  fuzz::Pc pc(setup);
  pc.RunOrAbort(&RunZorva);
  return 0;
}

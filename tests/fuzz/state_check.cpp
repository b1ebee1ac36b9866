// Checks the reset of the system's state between the inputs of one process: the whole show on the
// built data file gives the same machine at its end when it runs first, and again after other
// shows in the same process (with sound, with switches, on a damaged file) have changed every
// global they touch.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "control/entry.h"
#include "fuzz_pc.h"

namespace {

uint64_t Show(const std::vector<uint8_t>& file, bool sound, const char* tail) {
  fuzz::BeginInput();
  fuzz::WriteDataFile(file.data(), file.size());
  fuzz::PcSetup setup = fuzz::WholeShow(sound, 31 * host::kSecond);
  setup.commandTail = tail;
  fuzz::Pc pc(setup);
  pc.RunOrAbort([] { ZorvaMain(); });
  return pc.Fingerprint();
}

}  // namespace

int main() {
  std::ifstream in(ZORVA_BUILT_DATA_FILE, std::ios::binary);
  if (!in) {
    std::printf("state_check: no built data file, nothing to check\n");
    return 0;
  }
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  std::vector<uint8_t> damaged = file;
  for (size_t i = 193352; i < 193352 + 4000; i += 7) damaged[i] ^= 0x5A;  // the font

  const uint64_t first = Show(file, false, "");
  const uint64_t others[] = {Show(file, true, " -3D"), Show(damaged, false, " -S")};
  const uint64_t again = Show(file, false, "");
  std::printf("state_check: first %016llx, again %016llx, others %016llx %016llx\n",
              (unsigned long long)first, (unsigned long long)again, (unsigned long long)others[0],
              (unsigned long long)others[1]);
  if (first != again || others[0] == first || others[1] == first) {
    std::printf("state_check: the system's state was not put back\n");
    return 1;
  }
  return 0;
}

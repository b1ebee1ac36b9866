// A fuzz target without libFuzzer: runs the one input file named on the command line, so that
// kept inputs are tests in every build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s INPUT\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 2;
  }
  const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), {}};
  LLVMFuzzerTestOneInput(input.data(), input.size());
  return 0;
}

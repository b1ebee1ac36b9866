// The level of a 16-bit PCM WAV file, for the DOSBox sound tests.
//   wav_level --like RECORDING REFERENCE   RECORDING holds sound within 6 dB of REFERENCE's
//   wav_level --silent RECORDING           RECORDING is silent
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The RMS of the samples of a canonical 16-bit WAV file, or -1 when it cannot be read.
double Rms(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return -1;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      const size_t count = std::min<size_t>(size, bytes.size() - at - 8) / 2;
      double sum = 0;
      for (size_t i = 0; i < count; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + at + 8 + 2 * i, 2);
        sum += double(s) * s;
      }
      return count ? std::sqrt(sum / count) : 0;
    }
    at += 8 + size + (size & 1);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--like") {
    const double recording = Rms(argv[2]), reference = Rms(argv[3]);
    std::printf("wav_level: recording RMS %.0f, reference RMS %.0f\n", recording, reference);
    if (recording < 0 || reference <= 0) return 1;
    return std::fabs(20 * std::log10(std::max(recording, 1.0) / reference)) <= 6 ? 0 : 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--silent") {
    const double recording = Rms(argv[2]);
    std::printf("wav_level: recording RMS %.0f\n", recording);
    return recording >= 0 && recording < 30 ? 0 : 1;
  }
  std::fprintf(stderr, "usage: wav_level --like RECORDING REFERENCE | --silent RECORDING\n");
  return 2;
}

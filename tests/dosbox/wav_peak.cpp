// wav_peak: the loudest sample of a 16-bit PCM WAV file (DOSBox's sound capture), in its own
// units (0 to 32,768), and how many samples it holds.
//
//   wav_peak FILE.wav
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Each byte is widened to uint32_t before its shift: as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wav_peak FILE.wav\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  // The size test stands first, so both four-byte reads stay inside the file.
  if (bytes.size() < 12 || Le32(&bytes[0]) != 0x46464952 || Le32(&bytes[8]) != 0x45564157) {
    std::fprintf(stderr, "wav_peak: %s is no WAV file\n", argv[1]);
    return 2;
  }
  uint16_t bits = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t id = Le32(&bytes[at]);
    const size_t size = Le32(&bytes[at + 4]);
    const size_t body = at + 8;
    if (id == 0x20746D66 && body + 16 <= bytes.size()) bits = Le16(&bytes[body + 14]);  // "fmt "
    if (id == 0x61746164) {                                                             // "data"
      // Still 0 when no complete "fmt " chunk came before the data, which is refused as well.
      if (bits != 16) {
        std::fprintf(stderr, "wav_peak: %s is not 16-bit PCM\n", argv[1]);
        return 2;
      }
      // A chunk size that runs past the file is cut to the bytes there are, and an odd last byte
      // is no sample.
      const size_t end = body + size < bytes.size() ? body + size : bytes.size();
      int peak = 0;
      size_t samples = 0;
      for (size_t i = body; i + 2 <= end; i += 2, ++samples) {
        // Taken as an int, because the lowest sample, -32768, has the absolute value 32768, which
        // int16_t cannot hold.
        const int value = std::abs(int(int16_t(Le16(&bytes[i]))));
        if (value > peak) peak = value;
      }
      std::printf("%d %zu\n", peak, samples);
      return 0;
    }
    // Chunks start at even distances: a body of 5 bytes is followed by one of padding, so the step
    // is 6.
    at = body + size + (size & 1);
  }
  std::fprintf(stderr, "wav_peak: %s has no sound data\n", argv[1]);
  return 2;
}

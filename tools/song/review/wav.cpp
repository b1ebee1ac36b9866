/*
 * Writes samples to a WAV file: a 44-byte header with the sizes worked out up front, then each
 * sample through Put, lowest byte first.
 */
#include "tools/song/review/wav.h"

#include <fstream>

namespace review {
namespace {

void Put(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i)));
}

}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels,
              int rate) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // 36 is what follows this field before the samples: 4 bytes of WAVE, 24 of format chunk and 8 of
  // data header.
  Put(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);
  Put(out, 1, 2);  // PCM
  Put(out, channels, 2);
  Put(out, rate, 4);
  Put(out, rate * channels * 2, 4);
  Put(out, channels * 2, 2);
  Put(out, 16, 2);
  out.write("data", 4);
  Put(out, data, 4);
  for (int16_t s : samples) Put(out, static_cast<uint16_t>(s), 2);
  return static_cast<bool>(out);
}

}  // namespace review

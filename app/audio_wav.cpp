/*
 * Writes 16-bit stereo PCM at one fixed rate, resampling input that comes at another. Create puts
 * down a header for zero frames, Write appends samples and counts frames, and Close adds the
 * resampler's tail and then rewrites the header with the final count. Failures on the way gather
 * in failed_, which Close reports.
 */
#include "app/audio_wav.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace app {

namespace {

constexpr size_t kHeaderBytes = 44;

void Put16(uint8_t* at, uint16_t v) {
  at[0] = uint8_t(v);
  at[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}

std::array<uint8_t, kHeaderBytes> Header(uint64_t frames) {
  // RIFF sizes are 32-bit: a file beyond 4 GB keeps the largest size it can state.
  const uint64_t data = std::min<uint64_t>(frames * 4, 0xFFFFFFFFu - kHeaderBytes);
  std::array<uint8_t, kHeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 1000 frames are 4000 bytes of data, stated
  // here as 4036.
  Put32(h.data() + 4, uint32_t(data + kHeaderBytes - 8));
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  Put32(h.data() + 16, 16);
  Put16(h.data() + 20, 1);  // PCM
  Put16(h.data() + 22, 2);
  Put32(h.data() + 24, WavWriter::kRate);
  Put32(h.data() + 28, WavWriter::kRate * 4);
  Put16(h.data() + 32, 4);
  Put16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  Put32(h.data() + 40, uint32_t(data));
  return h;
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::Create(const std::filesystem::path& path,
                                             std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot create " + path.string() + ": " + std::strerror(errno);
    return nullptr;
  }
  auto writer = std::unique_ptr<WavWriter>(new WavWriter(file));
  const auto header = Header(0);
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) writer->failed_ = true;
  return writer;
}

WavWriter::~WavWriter() {
  if (file_) Close();
}

// count is in samples, both channels together, hence the halving for frames_.
void WavWriter::WriteSamples(const int16_t* samples, size_t count) {
  if (count == 0) return;
  // WAV is little-endian, as is the host.
  if (std::fwrite(samples, sizeof(int16_t), count, file_) != count) failed_ = true;
  frames_ += count / 2;
}

void WavWriter::Write(const int16_t* frames, size_t count, double rate) {
  if (!file_) return;
  // At the file's own rate the samples go in bit for bit, past the resampler.
  if (rate == kRate) {
    WriteSamples(frames, count * 2);
    return;
  }
  converted_.clear();
  resampler_.Convert(frames, count, rate, &converted_);
  samples_.resize(converted_.size());
  for (size_t i = 0; i < converted_.size(); ++i) {
    // Full scale 1.0 becomes 32768, one more than int16_t holds, so it is clamped to 32767.
    samples_[i] = int16_t(std::clamp(std::lrint(converted_[i] * 32768.0f), -32768L, 32767L));
  }
  WriteSamples(samples_.data(), samples_.size());
}

bool WavWriter::Close() {
  // A repeated call touches nothing and gives the same verdict.
  if (!file_) return !failed_;
  converted_.clear();
  resampler_.Finish(&converted_);
  if (!converted_.empty()) {
    samples_.resize(converted_.size());
    for (size_t i = 0; i < converted_.size(); ++i) {
      samples_[i] = int16_t(std::clamp(std::lrint(converted_[i] * 32768.0f), -32768L, 32767L));
    }
    WriteSamples(samples_.data(), samples_.size());
  }
  // Only now is the length known; the header has a fixed size, so it overwrites the first one
  // exactly.
  const auto header = Header(frames_);
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    failed_ = true;
  }
  // Closing flushes buffered output, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace app

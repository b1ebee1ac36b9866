// Writes the card's output to a WAV file: 16-bit stereo at 44,100 Hz. While the card runs at
// 44,100 Hz (14 active voices) its samples go into the file as they are; at any other rate they
// are converted. Every run with the same inputs writes the same file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/audio_resampler.h"
#include "app/sound_sink.h"

namespace app {

class WavWriter : public SoundSink {
 public:
  static constexpr uint32_t kRate = 44100;

  // Nothing (and a message in error) when the file cannot be created.
  static std::unique_ptr<WavWriter> Create(const std::filesystem::path& path, std::string* error);
  ~WavWriter() override;

  void Write(const int16_t* frames, size_t count, double rate) override;
  // Completes the header; false when the file could not be written.
  bool Close() override;
  uint64_t framesWritten() const { return frames_; }

 private:
  explicit WavWriter(std::FILE* file) : file_(file) {}
  void WriteSamples(const int16_t* samples, size_t count);

  std::FILE* file_;
  uint64_t frames_ = 0;
  bool failed_ = false;
  Resampler resampler_{kRate, Resampler::Quality::kGood};
  std::vector<float> converted_;
  std::vector<int16_t> samples_;
};

}  // namespace app

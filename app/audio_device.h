// The card's output on the host's sound device through SDL2, with a short queue (8 ms at its
// low point, under 35 ms at its high one) held by a QueueRegulator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/audio_regulator.h"
#include "app/audio_resampler.h"

namespace app {

class AudioDevice {
 public:
  // Nothing (and a message in error) when there is no sound device to be had.
  static std::unique_ptr<AudioDevice> Open(std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  void Write(const int16_t* frames, size_t count, double rate);
  // Plays out what is queued (at most a moment) before the device closes.
  void Drain();
  // Times the queue ran dry after the card had made a sound.
  uint64_t underruns() const { return underruns_; }

 private:
  AudioDevice(uint32_t device, int rate, int bufferFrames);
  double QueuedSeconds() const;

  uint32_t device_;
  int rate_;
  Resampler resampler_;
  QueueRegulator regulator_;
  std::vector<float> converted_;
  bool playing_ = false;
  bool heardSound_ = false;
  uint64_t underruns_ = 0;
};

}  // namespace app

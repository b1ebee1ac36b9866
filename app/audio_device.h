// The card's output on the host's sound device through SDL2, with a short queue (8 ms at its
// low point, some 18 ms at its high one) held by a QueueRegulator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/audio_interpolator.h"
#include "app/audio_regulator.h"

namespace app {

class AudioDevice {
 public:
  // The device of that name (as ListDevices gives it), or the system's default one when the
  // name is empty. Nothing (and a message in error) when there is no such device to be had.
  static std::unique_ptr<AudioDevice> Open(const std::string& name, std::string* error);
  // The names of the sound devices there are; nothing, with the reason in error, when the
  // sound system cannot start.
  static std::optional<std::vector<std::string>> ListDevices(std::string* error);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  void Write(const int16_t* frames, size_t count, double rate);
  // Plays out what is queued (at most a moment) before the device closes.
  void Drain();
  // Times the queue ran dry after the card had made a sound.
  uint64_t underruns() const { return underruns_; }
  // The longest a sample waited from its write to its playing (the queue and the device's
  // buffer), in seconds, since the card made its first sound.
  double worstLatency() const { return worstLatency_; }
  // Seconds of the card's output left out because the device played too slowly to keep up.
  double dropped() const { return dropped_; }
  // Stops playing at once, keeping what is queued: the next Write plays it on (the emulated PC
  // was paused, and its sound with it).
  void Hold();
  // The loudness on this device only, 0 to 100 per cent of the card's own; the card, its WAV
  // file and the recordings never hear of it.
  void SetVolume(int percent) { volume_ = std::clamp(percent, 0, 100); }
  int volume() const { return volume_; }
  // Whether the device is playing now.
  bool playing() const;

 private:
  static constexpr double kQueueStep = 0.0035;  // seconds: the output of a pacing step

  AudioDevice(uint32_t device, int rate, int bufferFrames);
  double QueuedSeconds() const;
  void Queue();

  uint32_t device_;
  int rate_;
  double buffer_;  // the device's own, in seconds
  SoundInterpolator interpolator_;
  QueueRegulator regulator_;
  std::vector<float> converted_;  // not yet queued
  bool playing_ = false;
  bool heardSound_ = false;
  int volume_ = 100;
  uint64_t underruns_ = 0;
  double worstLatency_ = 0;
  double dropped_ = 0;
};

}  // namespace app

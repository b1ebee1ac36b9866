// Where the card's output goes besides the sound device: a WAV file, or a recording's sound.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // count interleaved stereo frames at rate (the card's rate follows its active voices).
  virtual void Write(const int16_t* frames, size_t count, double rate) = 0;
  // The end of the sound; false when it could not be written.
  virtual bool Close() = 0;
};

}  // namespace app

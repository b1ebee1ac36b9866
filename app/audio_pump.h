// Brings the card's output out every few milliseconds of virtual time, whatever the program is
// doing, and hands it to the WAV file (or the recording) and the sound device.
#pragma once

#include <memory>

#include "app/audio_device.h"
#include "app/sound_sink.h"
#include "platform/host/device.h"
#include "platform/host/gf1.h"

namespace app {

class AudioPump : public host::TimedDevice {
 public:
  static constexpr host::Time kPeriod = 2 * host::kMillisecond;

  // Either output may be absent.
  AudioPump(host::Gf1& card, std::unique_ptr<SoundSink> sink, std::unique_ptr<AudioDevice> device);

  host::Time NextEvent() const override { return next_; }
  void RunUntil(host::Time now) override;

  // The end of the run: the rest of the output, the file completed, the device played out.
  // False when the file could not be written.
  bool Finish(host::Time now);
  AudioDevice* device() { return device_.get(); }

 private:
  host::Gf1& card_;
  std::unique_ptr<SoundSink> sink_;
  std::unique_ptr<AudioDevice> device_;
  host::Time next_ = kPeriod;
};

}  // namespace app

/*
 * Wakes every kPeriod to render the card up to the present, while one callback hands its frames to
 * whichever outputs exist.
 */
#include "app/audio_pump.h"

namespace app {

AudioPump::AudioPump(host::Gf1& card, std::unique_ptr<SoundSink> sink,
                     std::unique_ptr<AudioDevice> device)
    : card_(card), sink_(std::move(sink)), device_(std::move(device)) {
  // The callback captures this, so the pump must stay at its address while the card can call it.
  card_.SetAudioSink([this](const int16_t* frames, size_t count, double rate) {
    if (sink_) sink_->Write(frames, count, rate);
    if (device_) device_->Write(frames, count, rate);
  });
}

void AudioPump::RunUntil(host::Time now) {
  card_.RenderUntil(now);
  card_.Flush();
  while (next_ <= now) next_ += kPeriod;
}

bool AudioPump::Finish(host::Time now) {
  card_.RenderUntil(now);
  card_.Flush();
  if (device_) device_->Drain();
  return sink_ ? sink_->Close() : true;
}

}  // namespace app

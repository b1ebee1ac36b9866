#include "app/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "app/library_noise.h"

namespace app {

namespace {
// Most devices' own rate, and a buffer of a whole number of milliseconds (5), which a device
// that times itself by a millisecond clock (SDL's dummy one) plays at its true pace.
constexpr int kWantedRate = 48000;
constexpr int kBufferFrames = 240;
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(const std::string& name, std::string* error) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      name.empty() ? nullptr : name.c_str(), 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  SilenceLibraryLogs();
  if (device == 0) {
    *error = SDL_GetError();
    if (!name.empty()) *error += " (--list-audio-devices lists the devices)";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<AudioDevice>(new AudioDevice(device, have.freq, have.samples));
}

std::optional<std::vector<std::string>> AudioDevice::ListDevices(std::string* error) {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    *error = SDL_GetError();
    return std::nullopt;
  }
  SilenceLibraryLogs();
  std::vector<std::string> names;
  const int count = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < count; ++i) {
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) names.emplace_back(name);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return names;
}

AudioDevice::AudioDevice(uint32_t device, int rate, int bufferFrames)
    : device_(device),
      rate_(rate),
      buffer_(double(bufferFrames) / rate),
      interpolator_(rate),
      regulator_(buffer_) {}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double AudioDevice::QueuedSeconds() const {
  return double(SDL_GetQueuedAudioSize(device_)) / (sizeof(float) * 2) / rate_;
}

void AudioDevice::Write(const int16_t* frames, size_t count, double rate) {
  if (!heardSound_) {
    heardSound_ = std::any_of(frames, frames + 2 * count, [](int16_t s) { return s != 0; });
  }
  interpolator_.Convert(frames, count, rate, &converted_, regulator_.correction());
  // A pacing step's worth at a time: each queueing takes the device's lock, which its thread
  // holds while it plays.
  if (double(converted_.size() / 2) >= kQueueStep * rate_) Queue();
}

void AudioDevice::Queue() {
  const double now =
      std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const uint64_t dryBefore = regulator_.dry();
  const double seconds = double(converted_.size() / 2) / rate_;
  const QueueRegulator::Action action =
      regulator_.BeforeWrite(QueuedSeconds(), playing_, now, seconds);
  if (heardSound_) underruns_ += regulator_.dry() - dryBefore;
  switch (action) {
    case QueueRegulator::Action::kPause:
      SDL_PauseAudioDevice(device_, 1);
      playing_ = false;
      break;
    case QueueRegulator::Action::kClear:
      SDL_ClearQueuedAudio(device_);
      break;
    case QueueRegulator::Action::kDrop: {
      // The end of it, which the device could only play late.
      const auto keep = std::min(converted_.size(), 2 * size_t(regulator_.room() * rate_));
      dropped_ += double((converted_.size() - keep) / 2) / rate_;
      converted_.resize(keep);
      break;
    }
    case QueueRegulator::Action::kNone:
      break;
  }
  if (volume_ < 100) {
    const float gain = float(volume_) / 100;
    for (float& sample : converted_) sample *= gain;
  }
  SDL_QueueAudio(device_, converted_.data(), Uint32(converted_.size() * sizeof(float)));
  converted_.clear();
  const double level = QueuedSeconds();
  if (regulator_.AfterWrite(seconds, level, playing_, now)) {
    SDL_PauseAudioDevice(device_, 0);
    playing_ = true;
  }
  // What was just queued plays once the queue before it and the device's buffer have played.
  if (playing_ && heardSound_) worstLatency_ = std::max(worstLatency_, level + buffer_);
}

bool AudioDevice::playing() const {
  return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void AudioDevice::Hold() {
  // Not playing: the next write starts it again once the queue holds enough, and the time
  // between is no underrun.
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
}

void AudioDevice::Drain() {
  if (!converted_.empty()) Queue();
  if (!playing_) return;
  for (int i = 0; i < 20 && SDL_GetQueuedAudioSize(device_) > 0; ++i) SDL_Delay(5);
}

}  // namespace app

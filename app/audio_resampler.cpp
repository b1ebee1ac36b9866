/*
 * Feeds blocks of 16-bit stereo through one libsamplerate state, which carries the filter's
 * history from call to call. Convert turns the samples into floats and loops until the block is
 * used up, remembering its ratio; Finish flushes the tail at that ratio, so it belongs after the
 * last Convert.
 */
#include "app/audio_resampler.h"

#include <samplerate.h>

#include <cstdio>
#include <cstdlib>

namespace app {

Resampler::Resampler(double outputRate, Quality quality)
    : outputRate_(outputRate),
      converter_(quality == Quality::kGood ? SRC_SINC_MEDIUM_QUALITY : SRC_SINC_FASTEST) {
  int error = 0;
  state_ = src_new(converter_, 2, &error);
  // Without a state nothing here can work, so the program ends and the other methods need no
  // check.
  if (!state_) {
    std::fprintf(stderr, "zorva: resampler: %s\n", src_strerror(error));
    std::abort();
  }
}

Resampler::~Resampler() {
  src_delete(state_);
}

void Resampler::Convert(const int16_t* frames, size_t count, double inputRate,
                        std::vector<float>* out, double correction) {
  if (count == 0) return;
  const double ratio = outputRate_ / inputRate * correction;
  // A new card rate is a jump: the converter takes it at once instead of gliding to it.
  if (lastRatio_ != 0 && std::abs(ratio / lastRatio_ - 1) > 0.01) src_set_ratio(state_, ratio);
  lastRatio_ = ratio;
  input_.resize(count * 2);
  src_short_to_float_array(frames, input_.data(), int(count * 2));
  size_t offered = 0;
  while (offered < count) {
    // The expected output and 64 frames to spare: 100 frames at ratio 2 get room for 264. The
    // vector is cut back to what was generated.
    const size_t room = size_t((count - offered) * ratio) + 64;
    const size_t at = out->size();
    out->resize(at + room * 2);
    SRC_DATA data{};
    data.data_in = input_.data() + offered * 2;
    data.input_frames = long(count - offered);
    data.data_out = out->data() + at;
    data.output_frames = long(room);
    data.src_ratio = ratio;
    const int error = src_process(state_, &data);
    if (error != 0) {
      std::fprintf(stderr, "zorva: resampler: %s\n", src_strerror(error));
      std::abort();
    }
    out->resize(at + size_t(data.output_frames_gen) * 2);
    offered += size_t(data.input_frames_used);
    // A pass that neither takes nor gives would repeat forever.
    if (data.input_frames_used == 0 && data.output_frames_gen == 0) break;
  }
}

void Resampler::Finish(std::vector<float>* out) {
  // Zero means that nothing was converted: there is no tail, and no ratio to flush it with.
  if (lastRatio_ == 0) return;
  for (;;) {
    const size_t at = out->size();
    out->resize(at + 2 * 1024);
    float none[2] = {0, 0};
    SRC_DATA data{};
    data.data_in = none;
    data.data_out = out->data() + at;
    data.output_frames = 1024;
    data.src_ratio = lastRatio_;
    data.end_of_input = 1;
    const int error = src_process(state_, &data);
    if (error != 0) {
      std::fprintf(stderr, "zorva: resampler: %s\n", src_strerror(error));
      // A failed flush counts as empty, which drops the block and ends the loop.
      data.output_frames_gen = 0;
    }
    out->resize(at + size_t(data.output_frames_gen) * 2);
    if (data.output_frames_gen == 0) break;
  }
}

}  // namespace app

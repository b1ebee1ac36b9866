// The card's output on its way to the page's audio worklet, which plays it at the card's own rate
// (the browser resamples to the device). The queue in the worklet is held at its level by the
// native program's QueueRegulator: the worklet reports what it has played, and the output is
// stretched or squeezed by the regulator's correction on the way in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/audio_regulator.h"
#include "web/drift_resampler.h"

namespace web {

class AudioOut {
 public:
  // What the worklet is told to do with a batch, besides queueing its frames.
  struct Batch {
    bool clearFirst = false;    // drop what the queue holds before this batch
    bool pauseFirst = false;    // stop playing (the queue fills up again)
    bool startAfter = false;    // start playing once the batch is queued
    double rate = 0;            // the frames' rate: the card's (0 while the card has said nothing)
    std::vector<float> frames;  // interleaved stereo
  };

  // The worklet's report, received at wall time now (seconds): the frames its queue holds, the
  // sent() count of the last batch it had taken then, and how many clears it had seen.
  void Report(double queueFrames, double taken, uint32_t clears, double now);

  // The card's output (from the card's audio sink), at wall time now.
  void Write(const int16_t* frames, size_t count, double rate, double now);

  // Everything since the last take, for the worklet; sent() counts the frames of every batch
  // taken so far, this one included.
  const Batch& pending() const { return pending_; }
  void TakePending();
  double sent() const { return sent_; }
  uint32_t clears() const { return clears_; }
  bool playing() const { return playing_; }

  // A new worklet (a new audio context): its queue starts empty and it plays once it is filled.
  void NewConsumer();
  // The page is hidden (held) or shown again at now: the worklet stands still meanwhile.
  void Hold(bool held, double now);

  double correction() const { return regulator_.correction(); }
  uint64_t dry() const { return regulator_.dry(); }
  // What the queue holds, as far as this side knows (seconds).
  double Level(double now) const;

  // The worklet's buffer between the queue and the browser: one render quantum of 128 frames,
  // and the slack that a page's timers have over a program's (the engine runs in bursts of a few
  // milliseconds, late by up to some more).
  static constexpr double kWorkletBuffer = 0.030;

 private:
  void Clear();

  // The page's timers run the engine in slices of a few milliseconds that come late by up to a
  // frame: playback waits for a frame's output beyond the target, nothing is left out short of
  // the regulator's stand-still level, and the worklet's clock is the audio device's own (no
  // sleeps), so a per mille or two of correction follows it without bending the pitch.
  app::QueueRegulator regulator_{
      kWorkletBuffer,
      {.burst = 0.015, .ceiling = app::QueueRegulator::kTooFull, .maxCorrection = 0.002}};
  DriftResampler resampler_;
  double sent_ = 0;  // output frames of all batches taken, and of the pending one
  double reportQueue_ = 0;
  double reportTaken_ = 0;
  double reportTime_ = 0;
  uint32_t clears_ = 0;  // batches sent with clearFirst
  bool playing_ = false;
  bool held_ = false;
  Batch pending_;
};

}  // namespace web

#include "web/audio_out.h"

#include <algorithm>

namespace web {

void AudioOut::Report(double queueFrames, double taken, uint32_t clears, double now) {
  // A report from before the worklet had seen the last clear tells of a queue that is gone.
  if (clears != clears_) return;
  reportQueue_ = queueFrames;
  reportTaken_ = taken;
  reportTime_ = now;
}

double AudioOut::Level(double now) const {
  if (pending_.rate <= 0) return 0;
  // The queue as reported, what has gone out since that the worklet had not had then, and what
  // it has played since.
  double frames = reportQueue_ + (sent_ - reportTaken_);
  if (playing_ && !held_) frames -= std::max(0.0, now - reportTime_) * pending_.rate;
  return std::max(0.0, frames) / pending_.rate;
}

void AudioOut::Write(const int16_t* frames, size_t count, double rate, double now) {
  if (count == 0) return;
  if (rate != pending_.rate) {
    // A new rate is a new stream: what is queued at the old one is dropped, and the worklet
    // starts again at the new rate.
    if (pending_.rate != 0) Clear();
    pending_.rate = rate;
    playing_ = false;
  }
  switch (regulator_.BeforeWrite(Level(now), playing_, now, double(count) / rate)) {
    case app::QueueRegulator::Action::kPause:
      pending_.pauseFirst = true;
      pending_.startAfter = false;
      playing_ = false;
      break;
    case app::QueueRegulator::Action::kClear:
      Clear();
      break;
    case app::QueueRegulator::Action::kDrop:
      // The end of it, which the worklet could only play late.
      count = std::min(count, size_t(regulator_.room() * rate));
      break;
    case app::QueueRegulator::Action::kNone:
      break;
  }
  const size_t before = pending_.frames.size();
  resampler_.Convert(frames, count, regulator_.correction(), &pending_.frames);
  const double added = double((pending_.frames.size() - before) / 2);
  sent_ += added;
  if (regulator_.AfterWrite(added / rate, Level(now), playing_, now)) {
    pending_.startAfter = true;
    playing_ = true;
  }
}

void AudioOut::Clear() {
  pending_.clearFirst = true;
  sent_ -= double(pending_.frames.size() / 2);
  pending_.frames.clear();
  // Until the worklet says otherwise, its queue is empty from here on.
  ++clears_;
  reportQueue_ = 0;
  reportTaken_ = sent_;
}

void AudioOut::NewConsumer() {
  Clear();
  playing_ = false;
}

void AudioOut::Hold(bool held, double now) {
  if (held == held_) return;
  // The queue keeps what it held when the page went away; from the moment it comes back the
  // worklet plays on from there.
  reportQueue_ = Level(now) * pending_.rate;
  reportTaken_ = sent_;
  reportTime_ = now;
  held_ = held;
}

void AudioOut::TakePending() {
  const double rate = pending_.rate;
  pending_ = Batch{};
  pending_.rate = rate;
}

}  // namespace web

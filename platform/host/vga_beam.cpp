// The beam: the frame and line timing of the CRT controller's registers, the retrace that
// captures each frame, and input status 1 as the program polls it.
#include <algorithm>

#include "platform/host/vga.h"

namespace host {

namespace {
constexpr uint64_t kDotClock25 = 25175000;
constexpr uint64_t kDotClock28 = 28322000;
}  // namespace

Vga::Timing Vga::CurrentTiming() const {
  Timing t{};
  t.dotClockHz = ((misc_ >> 2) & 3) == 1 ? kDotClock28 : kDotClock25;
  const uint32_t dotsPerChar = (seq_[1] & 1) ? 8 : 9;
  t.dotsPerLine = (uint32_t(crtc_[0]) + 5) * dotsPerChar;
  const uint8_t ovf = crtc_[7];
  const uint32_t vtotal = crtc_[6] | ((ovf & 0x01) << 8) | ((ovf & 0x20) << 4);
  const uint32_t vdisp = crtc_[0x12] | ((ovf & 0x02) << 7) | ((ovf & 0x40) << 3);
  const uint32_t vrs = crtc_[0x10] | ((ovf & 0x04) << 6) | ((ovf & 0x80) << 2);
  t.linesPerFrame = std::max<uint32_t>(vtotal + 2, 2);
  t.displayLines = std::min(vdisp + 1, t.linesPerFrame);
  t.retraceStartLine = std::min(vrs, t.linesPerFrame - 1);
  // The retrace ends when the low four bits of the line counter match the end register.
  uint32_t end = t.retraceStartLine + 1;
  while ((end & 0x0F) != (crtc_[0x11] & 0x0F) && end < t.retraceStartLine + 16) ++end;
  t.retraceEndLine = std::min(end, t.linesPerFrame);
  t.displayDots = (uint32_t(crtc_[1]) + 1) * dotsPerChar;
  return t;
}

void Vga::TakeTiming(const Timing& t) {
  const bool sameLines = t.dotClockHz == timing_.dotClockHz &&
                         t.dotsPerLine == timing_.dotsPerLine &&
                         t.linesPerFrame == timing_.linesPerFrame && !beam_.lineStart.empty();
  const bool sameDisplay = sameLines && t.displayDots == timing_.displayDots;
  if (!sameDisplay || t.displayLines != timing_.displayLines ||
      t.retraceStartLine != timing_.retraceStartLine ||
      t.retraceEndLine != timing_.retraceEndLine) {
    statusSteps_.clear();
  }
  timing_ = t;
  if (sameDisplay) return;
  // Every product below stays under 2^63: at most 2,049 lines of 2,340 dots, times 10^12.
  const uint64_t clock = t.dotClockHz;
  beam_.displayLength = uint64_t(t.displayDots) * kSecond / clock;
  if (sameLines) return;
  const uint64_t frame = uint64_t(t.dotsPerLine) * t.linesPerFrame * kSecond;
  beam_.framePeriodWhole = frame / clock;
  beam_.framePeriodRest = frame % clock;
  beam_.lineStart.resize(t.linesPerFrame + 1);
  beam_.lineReached.resize(t.linesPerFrame + 1);
  for (uint32_t line = 0; line <= t.linesPerFrame; ++line) {
    const uint64_t exact = uint64_t(line) * t.dotsPerLine * kSecond;
    beam_.lineStart[line] = exact / clock;
    beam_.lineReached[line] = exact / clock + (exact % clock != 0);
  }
}

// Frame n of the epoch starts n whole frame periods after it: n times the whole picoseconds
// plus the carried fractions, exact for any run.
Time Vga::FrameStart(uint64_t index) const {
  const uint64_t n = index - epochFrame_;
  return epoch_ + n * beam_.framePeriodWhole + MulDiv(n, beam_.framePeriodRest, timing_.dotClockHz);
}

void Vga::RunUntil(Time now) {
  for (;;) {
    if (!retraceCaptured_) {
      if (retraceStart_ > now) break;
      retraceCaptured_ = true;
      if (frameSink_) {
        if (!pictureWanted_ || pictureWanted_(frameIndex_)) {
          ScanoutInto(capture_);
        } else {
          capture_.width = capture_.height = 0;
          capture_.pixels.clear();
          capture_.dac = dac_;
        }
        capture_.number = frameIndex_;
        capture_.time = retraceStart_;
        frameSink_(capture_);
      }
      // The frame just shown began at the start address of the retrace before; the next one
      // begins at what the registers hold now.
      displayStart_ = StartAddress();
      continue;
    }
    if (nextFrameStart_ > now) break;
    // A new frame: register changes to the timing take effect from here on.
    const Time start = nextFrameStart_;
    ++frameIndex_;
    retraceCaptured_ = false;
    const Timing fresh = CurrentTiming();
    if (fresh.dotClockHz != timing_.dotClockHz || fresh.dotsPerLine != timing_.dotsPerLine ||
        fresh.linesPerFrame != timing_.linesPerFrame) {
      epoch_ = start;
      epochFrame_ = frameIndex_;
    }
    TakeTiming(fresh);
    frameStart_ = start;
    nextFrameStart_ = FrameStart(frameIndex_ + 1);
    retraceStart_ = start + beam_.lineStart[timing_.retraceStartLine];
    status_ = Status{};
  }
}

bool Vga::InVerticalRetrace(Time now) const {
  if (now < frameStart_) return false;
  const Time into = now - frameStart_;
  return into >= beam_.lineStart[timing_.retraceStartLine] &&
         into < beam_.lineStart[timing_.retraceEndLine];
}

// Bit 3: in the vertical retrace; bit 0: the display is blanked (a line's border and retrace,
// or the lines below the display). The value holds until `until`; `change` is the next time at
// which bit 0 or bit 3 flips (a line's end of display, a line start, the retrace's start or end,
// or the next frame), what a program spinning on the port waits for.
const Vga::Status& Vga::StatusFrom(Time now) const {
  const Time start = frameStart_;
  if (now < start || now >= nextFrameStart_) return StatusCounted(now);
  // Inside the frame: the step that holds now, counting on from the last look.
  if (statusSteps_.empty()) MakeStatusSteps();
  const Time into = now - start;
  size_t step =
      statusStep_ < statusSteps_.size() && statusSteps_[statusStep_].at <= into ? statusStep_ : 0;
  while (step + 1 < statusSteps_.size() && statusSteps_[step + 1].at <= into) ++step;
  statusStep_ = step;
  const StatusStep& here = statusSteps_[step];
  Status s;
  s.from = now;
  s.value = here.value;
  s.change =
      here.change == kNever ? nextFrameStart_ : std::min(start + here.change, nextFrameStart_);
  const Time until =
      step + 1 < statusSteps_.size() ? start + statusSteps_[step + 1].at : nextFrameStart_;
  s.until = std::max(std::min(until, nextFrameStart_), now + 1);
  status_ = s;
  return status_;
}

// The status at into after the start of a frame that never ends, counting lines from fromLine
// on (a line the beam has reached by then). Within a frame the status changes only where a line
// is reached, where a line's display ends and where the retrace begins and ends: between two of
// these it is what it is at the first.
Vga::Status Vga::StatusInFrame(Time into, uint32_t fromLine) const {
  const uint32_t lines = timing_.linesPerFrame;
  uint32_t line = fromLine;
  while (line < lines && beam_.lineReached[line + 1] <= into) ++line;
  Status s;
  s.line = line;
  const uint32_t counted = std::min(line, lines - 1);
  if (counted >= timing_.retraceStartLine && counted < timing_.retraceEndLine) s.value |= 0x08;
  if (counted >= timing_.displayLines || into >= beam_.lineStart[counted] + beam_.displayLength) {
    s.value |= 0x01;
  }
  if (line < timing_.displayLines) {
    const Time displayEnd = beam_.lineStart[line] + beam_.displayLength;
    s.change = displayEnd > into ? displayEnd : beam_.lineStart[line + 1];
  } else {
    s.change = kNever;
    for (uint32_t e : {timing_.retraceStartLine, timing_.retraceEndLine}) {
      const Time t = beam_.lineStart[e];
      if (t > into) s.change = std::min(s.change, t);
    }
  }
  return s;
}

void Vga::MakeStatusSteps() const {
  const uint32_t lines = timing_.linesPerFrame;
  std::vector<Time> edges = {0, beam_.lineStart[timing_.retraceStartLine],
                             beam_.lineStart[timing_.retraceEndLine]};
  for (uint32_t l = 0; l < lines; ++l) {
    edges.push_back(beam_.lineReached[l + 1]);
    edges.push_back(beam_.lineStart[l] + beam_.displayLength);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  statusSteps_.clear();
  uint32_t line = 0;
  for (const Time at : edges) {
    const Status s = StatusInFrame(at, line);
    line = s.line;
    if (!statusSteps_.empty() && statusSteps_.back().value == s.value &&
        statusSteps_.back().change == s.change) {
      continue;
    }
    statusSteps_.push_back({at, s.change, s.value});
  }
  statusStep_ = 0;
}

// The same, counted out from the beam's times for any moment (before the frame's start or after
// its end too).
const Vga::Status& Vga::StatusCounted(Time now) const {
  const Time start = frameStart_;
  const Time into = now >= start ? now - start : 0;
  // The line counter: the last line whose start the beam has reached, counting on from the
  // previous look; a look beyond the frame's end counts as its last line plus one.
  const uint32_t lines = timing_.linesPerFrame;
  uint32_t line = status_.until != 0 && beam_.lineReached[status_.line] <= into ? status_.line : 0;
  while (line < lines && beam_.lineReached[line + 1] <= into) ++line;

  Status s;
  s.from = now;
  s.line = line;
  Time until = nextFrameStart_;
  if (line < lines) until = std::min(until, start + beam_.lineReached[line + 1]);
  auto edge = [&](Time t) {
    if (t > now) until = std::min(until, t);
    return t;
  };
  const uint32_t counted = std::min(line, lines - 1);
  if (counted >= timing_.retraceStartLine && counted < timing_.retraceEndLine) s.value |= 0x08;
  if (counted >= timing_.displayLines ||
      now >= edge(start + beam_.lineStart[counted] + beam_.displayLength)) {
    s.value |= 0x01;
  }
  if (line < timing_.displayLines) {
    const Time displayEnd = edge(start + beam_.lineStart[line] + beam_.displayLength);
    s.change = displayEnd > now ? displayEnd : start + beam_.lineStart[line + 1];
  } else {
    s.change = nextFrameStart_;
    for (uint32_t e : {timing_.retraceStartLine, timing_.retraceEndLine}) {
      const Time t = edge(start + beam_.lineStart[e]);
      if (t > now) s.change = std::min(s.change, t);
    }
  }
  s.until = std::max(until, now + 1);
  status_ = s;
  return status_;
}

}  // namespace host

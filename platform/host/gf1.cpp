#include "platform/host/gf1.h"

#include <algorithm>

#include "platform/host/gf1_levels.h"

namespace host {

namespace {

using gf1::Voice;

// Offsets from the base port.
constexpr uint16_t kMixControl = 0x000;
constexpr uint16_t kIrqStatus = 0x006;
constexpr uint16_t kAdlibControl = 0x008;
constexpr uint16_t kAdlibData = 0x009;
constexpr uint16_t kIrqDmaLatch = 0x00B;
constexpr uint16_t kMidiControl = 0x100;
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;
constexpr uint16_t kDataHigh = 0x105;
constexpr uint16_t kDramData = 0x107;

// Mix control bits.
constexpr uint8_t kLineOutOff = 0x02;
constexpr uint8_t kLatchesOn = 0x08;
constexpr uint8_t kSelectIrqLatch = 0x40;

// Reset register bits.
constexpr uint8_t kRun = 0x01;
constexpr uint8_t kDacOn = 0x02;
constexpr uint8_t kInterruptsOn = 0x04;

// IRQ status bits.
constexpr uint8_t kTimer1Irq = 0x04;
constexpr uint8_t kTimer2Irq = 0x08;

// The bus line of each IRQ latch code (bits 2-0): 0 = none.
constexpr int kLatchLines[8] = {0, 2, 5, 3, 7, 11, 12, 15};

// Registers that take 16 bits through 3x4/3x5: the voices' frequency, addresses and volume
// (written as 0x0n, read as 0x8n), and the DMA and DRAM addresses.
bool Is16Bit(uint8_t reg) {
  if (reg == 0x42 || reg == 0x43) return true;
  if ((reg & 0x70) != 0) return false;
  switch (reg & 0x0F) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x0B:
      return true;
    default:
      return false;
  }
}

constexpr size_t kBatchFrames = 2048;

}  // namespace

Gf1::Gf1(const Clock& clock, IrqSink& irq, Gf1Config config)
    : clock_(clock),
      irq_(irq),
      config_(config),
      memory_(gf1::kMemorySize + gf1::kMemoryPadding, 0) {
  irqLatch_ = uint8_t(std::find(std::begin(kLatchLines), std::end(kLatchLines), config.irq) -
                      std::begin(kLatchLines)) &
              7;
  epoch_ = nextFrame_ = clock_.Now();
  batch_.reserve(kBatchFrames * 2);
}

bool Gf1::ValidIrq(int irq) {
  return std::find(std::begin(kLatchLines) + 1, std::end(kLatchLines), irq) !=
         std::end(kLatchLines);
}

// ---------------------------------------------------------------------------------------------
// The bus

// The output up to now is rendered before an access that changes what is heard (a voice, the
// reset register, the line out, sample memory) or reads a voice's state; the others cannot tell.
// A look at or a change to the selected voice needs that voice mixed up to now; a change that
// every voice hears (the reset register, the number of voices, the line out, sample memory)
// needs the whole output.
Gf1::Touch Gf1::Touches(uint16_t offset, bool write) const {
  switch (offset) {
    case kMixControl:
    case kDramData:
      return write ? Touch::kAll : Touch::kNone;
    case kDataLow:
    case kDataHigh:
      if (!write) {
        return registerSelect_ >= 0x80 && registerSelect_ < 0x90 ? Touch::kVoice : Touch::kNone;
      }
      if (offset != kDataHigh) return Touch::kNone;
      if (registerSelect_ == 0x0E || registerSelect_ == 0x4C) return Touch::kAll;
      return registerSelect_ < 0x10 ? Touch::kVoice : Touch::kNone;
    default:
      return Touch::kNone;
  }
}

void Gf1::RenderFor(Touch touch) {
  if (touch == Touch::kVoice) RenderVoiceUntil(clock_.Now());
  if (touch == Touch::kAll) RenderUntil(clock_.Now());
}

uint8_t Gf1::In8(uint16_t port) {
  const uint16_t offset = uint16_t(port - config_.port);
  RenderFor(Touches(offset, false));
  switch (offset) {
    case kIrqStatus:
      return irqStatus_;
    case kAdlibControl:
      return adlibStatus_;
    case kMidiControl:
      return 0x02;  // transmitter empty, nothing received
    case kVoiceSelect:
      return voiceSelect_;
    case kRegisterSelect:
      return registerSelect_;
    case kDataLow:
      return ReadRegister(false);
    case kDataHigh:
      return ReadRegister(true);
    case kDramData:
      return memory_[dramAddress_];
    default:
      return 0xFF;
  }
}

void Gf1::Out8(uint16_t port, uint8_t value) {
  const uint16_t offset = uint16_t(port - config_.port);
  RenderFor(Touches(offset, true));
  switch (offset) {
    case kMixControl:
      mixControl_ = value;
      UpdateIrqLine();
      break;
    case kAdlibControl:
      adlibSelect_ = value;
      break;
    case kAdlibData:
      WriteTimerData(value);
      break;
    case kIrqDmaLatch:
      if (mixControl_ & kSelectIrqLatch) {
        irqLatch_ = value;
        UpdateIrqLine();
      } else {
        dmaLatch_ = value;
      }
      break;
    case kVoiceSelect:
      voiceSelect_ = value & 0x1F;
      break;
    case kRegisterSelect:
      registerSelect_ = value;
      break;
    case kDataLow:
      dataLow_ = value;  // a 16-bit register takes it with the high byte
      break;
    case kDataHigh:
      WriteRegister(value);
      break;
    case kDramData:
      memory_[dramAddress_] = value;
      break;
    default:
      break;  // MIDI, the board's control registers: nothing the program hears
  }
}

bool Gf1::WriteMovesEvents(uint16_t port) const {
  switch (uint16_t(port - config_.port)) {
    case kAdlibControl:
    case kAdlibData:
      return true;
    case kDataLow:  // a 16-bit write goes on to the high byte
    case kDataHigh:
      return registerSelect_ == 0x4C;
    default:
      return false;
  }
}

Time Gf1::NextStatusChange(uint16_t port) {
  const uint16_t offset = uint16_t(port - config_.port);
  if (offset == kIrqStatus || offset == kAdlibControl) return NextEvent();
  return kNever;
}

// ---------------------------------------------------------------------------------------------
// Registers

uint8_t Gf1::ReadRegister(bool high) {
  const uint8_t reg = registerSelect_;
  const Voice& v = voices_[voiceSelect_];
  uint16_t word = 0;
  switch (reg) {
    case 0x80:
      word = v.control;
      break;
    case 0x81:
      word = v.frequency;
      break;
    case 0x82:
      word = gf1::HighOf(v.start);
      break;
    case 0x83:
      word = gf1::LowOf(v.start);
      break;
    case 0x84:
      word = gf1::HighOf(v.end);
      break;
    case 0x85:
      word = gf1::LowOf(v.end);
      break;
    case 0x86:
      word = v.rampRate;
      break;
    case 0x87:
      word = v.rampStart;
      break;
    case 0x88:
      word = v.rampEnd;
      break;
    case 0x89:
      word = v.volume;
      break;
    case 0x8A:
      word = gf1::HighOf(v.position);
      break;
    case 0x8B:
      word = gf1::LowOf(v.position);
      break;
    case 0x8C:
      word = v.pan;
      break;
    case 0x8D:
      word = v.rampControl;
      break;
    case 0x8E:
      word = uint8_t(0xC0 | (activeVoices_ - 1));
      break;
    case 0x8F:
      word = 0xE0;
      break;  // no voice interrupt pending
    case 0x41:
      word = dmaControl_ & 0xBF;  // reading clears the DMA interrupt; there is none
      break;
    case 0x45:
      word = timerControl_;
      break;
    case 0x49:
      word = samplingControl_ & 0xBF;
      break;
    case 0x4C:
      word = reset_;
      break;
    default:
      word = 0;
      break;
  }
  if (!Is16Bit(reg)) return high ? uint8_t(word) : 0;
  return high ? uint8_t(word >> 8) : uint8_t(word);
}

void Gf1::WriteRegister(uint8_t value) {
  const uint8_t reg = registerSelect_;
  const uint16_t word = uint16_t(dataLow_ | value << 8);
  if (reg < 0x10) {
    WriteVoiceRegister(voices_[voiceSelect_], reg, word, value);
    return;
  }
  switch (reg) {
    case 0x41:
      dmaControl_ = value;
      break;
    case 0x43:
      dramAddress_ = (dramAddress_ & 0xF0000) | word;
      break;
    case 0x44:
      dramAddress_ = (dramAddress_ & 0x0FFFF) | uint32_t(value & 0x0F) << 16;
      break;
    case 0x45:
      timerControl_ = value;
      // Clearing an enable bit also clears that timer's pending interrupt.
      if (!(value & 0x04)) irqStatus_ &= ~kTimer1Irq;
      if (!(value & 0x08)) irqStatus_ &= ~kTimer2Irq;
      UpdateIrqLine();
      break;
    case 0x46:
      timer1_.SetCount(value);
      break;
    case 0x47:
      timer2_.SetCount(value);
      break;
    case 0x49:
      samplingControl_ = value;
      break;
    case 0x4C:
      if (!(value & kRun)) MasterReset();
      reset_ = value;
      UpdateIrqLine();
      break;
    default:
      break;  // DMA address, sampling rate, joystick trim: no DMA and no recording here
  }
}

void Gf1::WriteVoiceRegister(Voice& v, uint8_t reg, uint16_t word, uint8_t byte) {
  switch (reg) {
    case 0x00:
      // The stopped bit is the chip's own report, but writing it set stops the voice too.
      v.control = uint8_t((byte & 0x7F) | (byte & gf1::kStop ? gf1::kStopped : 0));
      break;
    case 0x01:
      v.frequency = word;
      break;
    case 0x02:
      v.start = gf1::WithHigh(v.start, word);
      break;
    case 0x03:
      v.start = gf1::WithLow(v.start, word);
      break;
    case 0x04:
      v.end = gf1::WithHigh(v.end, word);
      break;
    case 0x05:
      v.end = gf1::WithLow(v.end, word);
      break;
    case 0x06:
      v.rampRate = byte;
      break;
    case 0x07:
      v.rampStart = byte;
      break;
    case 0x08:
      v.rampEnd = byte;
      break;
    case 0x09:
      v.volume = word;
      break;
    case 0x0A:
      v.position = gf1::WithHigh(v.position, word);
      break;
    case 0x0B:
      v.position = gf1::WithLow(v.position, word);
      break;
    case 0x0C:
      v.pan = byte & 0x0F;
      break;
    case 0x0D:
      // Volume ramps are not run: a ramp reads back as stopped.
      v.rampControl = uint8_t(byte | gf1::kStopped);
      break;
    case 0x0E: {
      const int voices = std::max<int>(kMinimumActiveVoices, (byte & 0x1F) + 1);
      if (voices != activeVoices_) {
        Flush();
        // The next frame, still due at the old rate, starts the run at the new one.
        epoch_ += ScaledTime(framesDone_ * uint64_t(activeVoices_), 1, kVoiceClockHz);
        framesDone_ = 0;
        activeVoices_ = voices;
        nextFrame_ = epoch_;
      }
      break;
    }
    default:
      break;
  }
}

void Gf1::MasterReset() {
  irqStatus_ = 0;
  adlibStatus_ = 0;
  timerControl_ = 0;
  dmaControl_ = 0;
  samplingControl_ = 0;
  timer1_.Stop();
  timer2_.Stop();
  for (Voice& v : voices_) {
    v.control = gf1::kStopped | gf1::kStop;
    v.rampControl = gf1::kStopped | gf1::kStop;
  }
}

// ---------------------------------------------------------------------------------------------
// Timers and the interrupt line

void Gf1::WriteTimerData(uint8_t value) {
  if (value & 0x80) {  // clears the expired flags; the other bits are ignored
    adlibStatus_ = 0;
    return;
  }
  timerData_ = value;
  const Time now = clock_.Now();
  if (value & 0x01)
    timer1_.Start(now);
  else
    timer1_.Stop();
  if (value & 0x02)
    timer2_.Start(now);
  else
    timer2_.Stop();
}

Time Gf1::NextEvent() const {
  return std::min(timer1_.next(), timer2_.next());
}

void Gf1::RunUntil(Time now) {
  for (;;) {
    const Time t1 = timer1_.next();
    const Time t2 = timer2_.next();
    if (std::min(t1, t2) > now) break;
    if (t1 <= t2) {
      timer1_.Reload();
      TimerOverflow(1);
    } else {
      timer2_.Reload();
      TimerOverflow(2);
    }
  }
}

void Gf1::TimerOverflow(int n) {
  const uint8_t mask = n == 1 ? 0x40 : 0x20;
  if (!(timerData_ & mask)) adlibStatus_ |= 0x80 | mask;
  if (timerControl_ & (n == 1 ? 0x04 : 0x08)) {
    irqStatus_ |= n == 1 ? kTimer1Irq : kTimer2Irq;
    UpdateIrqLine();
  }
}

int Gf1::LatchedIrq() const {
  return kLatchLines[irqLatch_ & 7];
}

void Gf1::UpdateIrqLine() {
  // The card drives the line that its IRQ latch selects; a code of 0 connects none.
  const int line = LatchedIrq();
  const bool high = line != 0 && irqStatus_ != 0 && (reset_ & kRun) && (reset_ & kInterruptsOn) &&
                    (mixControl_ & kLatchesOn);
  if (line == drivenLine_ && high == lineHigh_) return;
  if (lineHigh_) irq_.SetIrqLine(drivenLine_, false);
  drivenLine_ = line;
  lineHigh_ = high;
  if (high) irq_.SetIrqLine(line, true);
}

// ---------------------------------------------------------------------------------------------
// Audio

// Frame k falls at epoch + floor(k * voices * 1 s / clock): the frames below this count are due
// before now. The epoch moves on every half clock of frames, where the grid meets a whole
// picosecond, so that the sums fit 64 bits but after a long silence on the bus.
uint64_t Gf1::FramesBefore(Time now) const {
  const uint64_t elapsed = now - epoch_;
  const uint64_t unit = uint64_t(activeVoices_) * kSecond;
  if (elapsed < UINT64_MAX / kVoiceClockHz) return (elapsed * kVoiceClockHz + unit - 1) / unit;
  using u128 = unsigned __int128;
  return uint64_t((u128(elapsed) * kVoiceClockHz + unit - 1) / unit);
}

// Each voice is mixed up to the present on its own, before a change to it takes effect or a look
// at it, into sums that wait for the others; the whole output is finished, frame by frame, when
// the front end asks for it or before a change that every voice hears. The voices' shares of a
// frame add up to the same sum in any order.
void Gf1::RenderVoiceUntil(Time now) {
  if (voiceSelect_ >= activeVoices_ || now <= nextFrame_) return;
  const uint64_t due = FramesBefore(now);
  if (due - framesDone_ > kBatchFrames) {
    RenderUntil(now);
    return;
  }
  RenderVoice(voiceSelect_, due);
}

void Gf1::RenderVoice(int v, uint64_t due) {
  const size_t ahead = voiceAhead_[v];
  const size_t target = size_t(due - framesDone_);
  if (target <= ahead) return;
  if (left_.size() < target) {
    left_.resize(target, 0);
    right_.resize(target, 0);
    steadyLeft_.resize(target + 1, 0);
    steadyRight_.resize(target + 1, 0);
  }
  const bool running = reset_ & kRun;
  // Unheard, the voices only move on.
  const bool audible = running && (reset_ & kDacOn) && !(mixControl_ & kLineOutOff);
  Voice& voice = voices_[v];
  gf1::MixSums sums{left_.data() + ahead, right_.data() + ahead, steadyLeft_.data() + ahead,
                    steadyRight_.data() + ahead};
  voice.Mix(memory_.data(), gf1::Gain::OfVolume(audible ? uint16_t(voice.volume >> 4) : 0),
            gf1::Pan(voice.pan), sums, target - ahead, running);
  voiceAhead_[v] = uint32_t(target);
}

void Gf1::RenderUntil(Time now) {
  // Most accesses come less than a frame after the last one: nothing is due.
  if (now <= nextFrame_) return;
  const uint64_t due = FramesBefore(now);
  while (framesDone_ < due) {
    const size_t room = kBatchFrames - batch_.size() / 2;
    const size_t count = size_t(std::min<uint64_t>(due - framesDone_, room));
    for (int v = 0; v < activeVoices_; ++v) RenderVoice(v, framesDone_ + count);
    const size_t at = batch_.size();
    batch_.resize(at + count * 2);
    FinishFrames(&batch_[at], count);
    framesDone_ += count;
    for (int v = 0; v < activeVoices_; ++v) voiceAhead_[v] -= uint32_t(count);
    if (batch_.size() >= kBatchFrames * 2) Flush();
  }
  constexpr uint64_t kRebaseFrames = kVoiceClockHz / 2;
  while (framesDone_ >= kRebaseFrames) {
    epoch_ += uint64_t(activeVoices_) * (kSecond / 2);
    framesDone_ -= kRebaseFrames;
  }
  // Below half a clock of frames the product fits 64 bits.
  nextFrame_ = epoch_ + framesDone_ * uint64_t(activeVoices_) * kSecond / kVoiceClockHz;
}

void Gf1::Flush() {
  if (batch_.empty()) return;
  if (sink_) sink_(batch_.data(), batch_.size() / 2, outputRate());
  batch_.clear();
}

// The first count waiting frames, which every voice has reached, to 16-bit output; the sums of
// the frames after them move to the front.
void Gf1::FinishFrames(int16_t* out, size_t count) {
  constexpr int kShift = gf1::kFractionBits + gf1::kPanShift;
  auto clip = [](int64_t x) { return int16_t(std::clamp<int64_t>(x, -32768, 32767)); };
  int64_t steadyLeft = 0, steadyRight = 0;
  for (size_t f = 0; f < count; ++f) {
    steadyLeft += steadyLeft_[f];
    steadyRight += steadyRight_[f];
    out[2 * f] = clip((left_[f] + steadyLeft) >> kShift);
    out[2 * f + 1] = clip((right_[f] + steadyRight) >> kShift);
  }
  const size_t rest = left_.size() - count;
  if (rest == 0) {
    left_.clear();
    right_.clear();
    steadyLeft_.assign(1, steadyLeft_[count]);
    steadyRight_.assign(1, steadyRight_[count]);
  } else {
    left_.erase(left_.begin(), left_.begin() + ptrdiff_t(count));
    right_.erase(right_.begin(), right_.begin() + ptrdiff_t(count));
    steadyLeft_.erase(steadyLeft_.begin(), steadyLeft_.begin() + ptrdiff_t(count));
    steadyRight_.erase(steadyRight_.begin(), steadyRight_.begin() + ptrdiff_t(count));
  }
  // What the finished frames held steady goes on into the next ones.
  steadyLeft_[0] += steadyLeft;
  steadyRight_[0] += steadyRight;
}

}  // namespace host

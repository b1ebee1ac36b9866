#include "platform/host/gf1.h"

#include <algorithm>
#include <bit>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "platform/host/gf1_levels.h"
#include "platform/host/gf1_registers.h"

namespace host {

namespace {

using gf1::Voice;
using namespace gf1;  // the ports and registers by name

// Mix control bits.
constexpr uint8_t kLineOutOff = 0x02;
constexpr uint8_t kLatchesOn = 0x08;
constexpr uint8_t kSelectIrqLatch = 0x40;

// Reset register bits.
constexpr uint8_t kRun = 0x01;
constexpr uint8_t kDacOn = 0x02;
constexpr uint8_t kInterruptsOn = 0x04;

// IRQ status bits, and the same bits of the timer enable register.
constexpr uint8_t kTimer1Irq = 0x04;
constexpr uint8_t kTimer2Irq = 0x08;

// Timer data (2x9) bits: start each timer, keep each out of the AdLib status, or clear the
// status; and the status (2x8) bits: a timer expired, timer 1, timer 2.
constexpr uint8_t kStartTimer1 = 0x01;
constexpr uint8_t kStartTimer2 = 0x02;
constexpr uint8_t kMaskTimer2 = 0x20;
constexpr uint8_t kMaskTimer1 = 0x40;
constexpr uint8_t kClearStatus = 0x80;
constexpr uint8_t kTimerExpired = 0x80;

// The bus line of each IRQ latch code (bits 2-0): 0 = none.
constexpr int kLatchLines[8] = {0, 2, 5, 3, 7, 11, 12, 15};

// Registers that take 16 bits through 3x4/3x5: the voices' frequency, addresses and volume
// (written as 0x0n, read as 0x8n), and the DMA and DRAM addresses.
bool Is16Bit(uint8_t reg) {
  if (reg == kDmaAddress || reg == kDramAddressLow) return true;
  if ((reg & 0x70) != 0) return false;
  switch (reg & 0x0F) {
    case kFrequency:
    case kLoopStartHigh:
    case kLoopStartLow:
    case kEndHigh:
    case kEndLow:
    case kVolume:
    case kPositionHigh:
    case kPositionLow:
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
Gf1::Touch Gf1::Touches(uint16_t offset, bool write) {
  switch (offset) {
    case kMixControl:
      return write ? Touch::kAll : Touch::kNone;
    case kDramData:  // sample memory: heard only where a voice reads it
      return write && Heard(dramAddress_) ? Touch::kAll : Touch::kNone;
    case kData16:
    case kData8:
      if (!write) {
        return registerSelect_ >= Read(kVoiceControl) && registerSelect_ <= kVoiceIrqSource
                   ? Touch::kVoice
                   : Touch::kNone;
      }
      if (offset != kData8) return Touch::kNone;
      if (registerSelect_ == kActiveVoices || registerSelect_ == kReset) return Touch::kAll;
      return registerSelect_ < kActiveVoices ? Touch::kVoice : Touch::kNone;
    default:
      return Touch::kNone;
  }
}

// Whether a voice could read the byte at address before another register changes: any voice
// that runs, or one that stands still on it, heard. While none runs, what the others stand on
// changes only when a register of theirs is written (the chip itself only ever stops a voice):
// the lowest and the highest of those bytes are kept until then, and a write outside them (as
// while the samples are loaded) needs no look at each voice.
bool Gf1::Heard(uint32_t address) {
  if (!(reset_ & kRun) || !(reset_ & kDacOn) || (mixControl_ & kLineOutOff)) return false;
  if (!standing_.known) {
    standing_ = {true, kMemoryMask + 1, 0};
    for (int v = 0; v < activeVoices_; ++v) {
      const Voice& voice = voices_[v];
      if (voice.running()) {
        standing_.known = false;  // looked at afresh each time
        return true;
      }
      if ((voice.volume >> 4) == 0) continue;
      const uint32_t at = voice.position >> gf1::kFractionBits;
      for (const uint32_t word : {at, (at + 1) & gf1::kMemoryMask}) {
        const uint32_t byte = (voice.control & gf1::kSixteenBit) ? gf1::WordToByte(word) : word;
        for (const uint32_t b : {byte, (byte + 1) & gf1::kMemoryMask}) {
          standing_.low = std::min(standing_.low, b);
          standing_.high = std::max(standing_.high, b);
        }
      }
    }
  }
  if (address < standing_.low || address > standing_.high) return false;
  for (int v = 0; v < activeVoices_; ++v) {
    const Voice& voice = voices_[v];
    if ((voice.volume >> 4) != 0 && voice.Reads(address)) return true;
  }
  return false;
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
    case kTimerControl:
      return adlibStatus_;
    case kMidiControl:
      return 0x02;  // transmitter empty, nothing received
    case kVoiceSelect:
      return voiceSelect_;
    case kRegisterSelect:
      return registerSelect_;
    case kData16:
      return ReadRegister(false);
    case kData8:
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
    case kTimerControl:
      adlibSelect_ = value;
      break;
    case kTimerData:
      WriteTimerData(value);
      break;
    case kIrqLatch:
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
    case kData16:
      dataLow_ = value;  // a 16-bit register takes it with the high byte
      break;
    case kData8:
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
    case kTimerControl:
    case kTimerData:
      return true;
    case kData16:  // a 16-bit write goes on to the high byte
    case kData8:
      return registerSelect_ == kReset;
    default:
      return false;
  }
}

bool Gf1::StatusMayChange(uint16_t port) const {
  const uint16_t offset = uint16_t(port - config_.port);
  return offset == kIrqStatus || offset == kTimerControl;
}

Time Gf1::NextStatusChange(uint16_t port) {
  const uint16_t offset = uint16_t(port - config_.port);
  if (offset == kIrqStatus || offset == kTimerControl) return NextEvent();
  return kNever;
}

// ---------------------------------------------------------------------------------------------
// Registers

uint8_t Gf1::ReadRegister(bool high) {
  const uint8_t reg = registerSelect_;
  const Voice& v = voices_[voiceSelect_];
  uint16_t word = 0;
  switch (reg) {
    case Read(kVoiceControl):
      word = v.control;
      break;
    case Read(kFrequency):
      word = v.frequency;
      break;
    case Read(kLoopStartHigh):
      word = gf1::HighOf(v.start);
      break;
    case Read(kLoopStartLow):
      word = gf1::LowOf(v.start);
      break;
    case Read(kEndHigh):
      word = gf1::HighOf(v.end);
      break;
    case Read(kEndLow):
      word = gf1::LowOf(v.end);
      break;
    case Read(kRampRate):
      word = v.rampRate;
      break;
    case Read(kRampStart):
      word = v.rampStart;
      break;
    case Read(kRampEnd):
      word = v.rampEnd;
      break;
    case Read(kVolume):
      word = v.volume;
      break;
    case Read(kPositionHigh):
      word = gf1::HighOf(v.position);
      break;
    case Read(kPositionLow):
      word = gf1::LowOf(v.position);
      break;
    case Read(kPan):
      word = v.pan;
      break;
    case Read(kRampControl):
      word = v.rampControl;
      break;
    case Read(kActiveVoices):
      word = uint8_t(0xC0 | (activeVoices_ - 1));  // bits 7 and 6 read as set
      break;
    case kVoiceIrqSource:
      word = 0xE0;  // bits 7 and 6 set: no wavetable and no ramp interrupt pending
      break;
    case kDmaControl:
      word = dmaControl_ & 0xBF;  // bit 6, the DMA's interrupt, which a read clears: none here
      break;
    case kTimerEnable:
      word = timerControl_;
      break;
    case kSamplingControl:
      word = samplingControl_ & 0xBF;
      break;
    case kReset:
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
  if (reg <= kActiveVoices) {
    standing_.known = false;
    WriteVoiceRegister(voices_[voiceSelect_], reg, word, value);
    return;
  }
  switch (reg) {
    case kDmaControl:
      dmaControl_ = value;
      break;
    case kDramAddressLow:
      dramAddress_ = (dramAddress_ & 0xF0000) | word;
      break;
    case kDramAddressHigh:
      dramAddress_ = (dramAddress_ & 0x0FFFF) | uint32_t(value & 0x0F) << 16;
      break;
    case kTimerEnable:
      timerControl_ = value;
      // Clearing an enable bit also clears that timer's pending interrupt.
      if (!(value & kTimer1Irq)) irqStatus_ &= ~kTimer1Irq;
      if (!(value & kTimer2Irq)) irqStatus_ &= ~kTimer2Irq;
      UpdateIrqLine();
      break;
    case kTimer1Count:
      timer1_.SetCount(value);
      break;
    case kTimer2Count:
      timer2_.SetCount(value);
      break;
    case kSamplingControl:
      samplingControl_ = value;
      break;
    case kReset:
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
    case kVoiceControl:
      // The stopped bit is the chip's own report, but writing it set stops the voice too.
      v.control = uint8_t((byte & 0x7F) | (byte & gf1::kStop ? gf1::kStopped : 0));
      break;
    case kFrequency:
      v.frequency = word;
      break;
    case kLoopStartHigh:
      v.start = gf1::WithHigh(v.start, word);
      break;
    case kLoopStartLow:
      v.start = gf1::WithLow(v.start, word);
      break;
    case kEndHigh:
      v.end = gf1::WithHigh(v.end, word);
      break;
    case kEndLow:
      v.end = gf1::WithLow(v.end, word);
      break;
    case kRampRate:
      v.rampRate = byte;
      break;
    case kRampStart:
      v.rampStart = byte;
      break;
    case kRampEnd:
      v.rampEnd = byte;
      break;
    case kVolume:
      v.volume = word;
      break;
    case kPositionHigh:
      v.position = gf1::WithHigh(v.position, word);
      break;
    case kPositionLow:
      v.position = gf1::WithLow(v.position, word);
      break;
    case kPan:
      v.pan = byte & 0x0F;
      break;
    case kRampControl:
      // Volume ramps are not run: a ramp reads back as stopped.
      v.rampControl = uint8_t(byte | gf1::kStopped);
      break;
    case kActiveVoices: {
      const int voices = std::max<int>(kMinimumActiveVoices, (byte & 0x1F) + 1);
      if (voices != activeVoices_) {
        Flush();
        // The next frame, still due at the old rate, starts the run at the new one.
        epoch_ += ScaledTime(framesDone_ * uint64_t(activeVoices_), 1, kVoiceClockHz);
        due_ = {};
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
  if (value & kClearStatus) {  // the other bits are ignored
    adlibStatus_ = 0;
    return;
  }
  timerData_ = value;
  const Time now = clock_.Now();
  if (value & kStartTimer1)
    timer1_.Start(now);
  else
    timer1_.Stop();
  if (value & kStartTimer2)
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
  // The status reports a timer by the bit that masks it.
  const uint8_t mask = n == 1 ? kMaskTimer1 : kMaskTimer2;
  if (!(timerData_ & mask)) adlibStatus_ |= kTimerExpired | mask;
  const uint8_t irq = n == 1 ? kTimer1Irq : kTimer2Irq;
  if (timerControl_ & irq) {
    irqStatus_ |= irq;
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
// Accesses come a microsecond apart and frames some twenty: the count holds from the time it was
// worked out for up to the time of the frame it names.
uint64_t Gf1::CountFramesBefore(Time now) {
  const uint64_t elapsed = now - epoch_;
  const uint64_t unit = uint64_t(activeVoices_) * kSecond;
  uint64_t frames;
  if (elapsed < UINT64_MAX / kVoiceClockHz) {
    frames = (elapsed * kVoiceClockHz + unit - 1) / unit;
  } else {
    using u128 = unsigned __int128;
    frames = uint64_t((u128(elapsed) * kVoiceClockHz + unit - 1) / unit);
  }
  due_ = {now, epoch_ + ScaledTime(frames * uint64_t(activeVoices_), 1, kVoiceClockHz), frames};
  return frames;
}

// Each voice is mixed up to the present on its own, before a change to it takes effect or a look
// at it, into sums that wait for the others; the whole output is finished, frame by frame, when
// the front end asks for it or before a change that every voice hears. The voices' shares of a
// frame add up to the same sum in any order.
void Gf1::RenderVoiceUntil(Time now) {
  if (voiceSelect_ >= activeVoices_ || now <= nextFrame_) return;
  const uint64_t due = FramesBefore(now);
  if (due - framesDone_ <= voiceAhead_[voiceSelect_]) return;  // mixed that far already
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
    // Room for a good stretch more, zeroed once.
    const size_t room = std::max(target, left_.size() + kBatchFrames);
    left_.resize(room, 0);
    right_.resize(room, 0);
  }
  pending_ = std::max(pending_, target);
  const bool running = reset_ & kRun;
  // Unheard, the voices only move on.
  const bool audible = running && (reset_ & kDacOn) && !(mixControl_ & kLineOutOff);
  Voice& voice = voices_[v];
  gf1::MixSums sums{left_.data() + ahead, right_.data() + ahead, &holds_, ahead};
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
    due_ = {};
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

namespace {

constexpr int kOutputShift = gf1::kFractionBits + gf1::kPanShift;

int16_t Clip(int64_t sum) {
  return int16_t(std::clamp<int64_t>(sum >> kOutputShift, -32768, 32767));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Four frames at a time: floor(x / 2^24) as a logical shift of x plus 2^63, clamped to 16 bits
// by 64-bit comparisons, each frame's two halves packed into one 32-bit word. Returns the frames
// it did.
__attribute__((target("avx2"))) inline __m256i SampleWide(__m256i x, __m256i held) {
  x = _mm256_add_epi64(x, held);
  const __m256i bias = _mm256_set1_epi64x(INT64_MIN);
  const __m256i unbias = _mm256_set1_epi64x(int64_t(1) << (63 - kOutputShift));
  const __m256i top = _mm256_set1_epi64x(32767), bottom = _mm256_set1_epi64x(-32768);
  x = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_add_epi64(x, bias), kOutputShift), unbias);
  x = _mm256_blendv_epi8(x, top, _mm256_cmpgt_epi64(x, top));
  return _mm256_blendv_epi8(x, bottom, _mm256_cmpgt_epi64(bottom, x));
}

__attribute__((target("avx2"))) size_t FinishFramesWide(const int64_t* left, const int64_t* right,
                                                        int64_t heldLeft, int64_t heldRight,
                                                        int16_t* out, size_t count) {
  const __m256i low16 = _mm256_set1_epi64x(0xFFFF);
  const __m256i holdL = _mm256_set1_epi64x(heldLeft), holdR = _mm256_set1_epi64x(heldRight);
  const __m256i words = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  size_t f = 0;
  for (; f + 4 <= count; f += 4) {
    const __m256i l =
        SampleWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + f)), holdL);
    const __m256i r =
        SampleWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + f)), holdR);
    const __m256i pair = _mm256_or_si256(_mm256_and_si256(l, low16),
                                         _mm256_slli_epi64(_mm256_and_si256(r, low16), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * f),
                     _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(pair, words)));
  }
  return f;
}
#endif

}  // namespace

// The first count waiting frames, which every voice has reached, to 16-bit output; the sums of
// the frames after them move to the front.
void Gf1::FinishFrames(int16_t* out, size_t count) {
  // Between two changes of the held levels, the frames at one held level.
  std::sort(holds_.begin(), holds_.end(),
            [](const gf1::Hold& a, const gf1::Hold& b) { return a.from < b.from; });
  int64_t heldLeft = 0, heldRight = 0;
  size_t next = 0;
  for (size_t f = 0; f < count;) {
    while (next < holds_.size() && holds_[next].from <= f) {
      heldLeft += holds_[next].left;
      heldRight += holds_[next].right;
      ++next;
    }
    const size_t end = next < holds_.size() ? std::min(count, holds_[next].from) : count;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (gf1::WideMix()) {
      f += FinishFramesWide(left_.data() + f, right_.data() + f, heldLeft, heldRight, out + 2 * f,
                            end - f);
    }
#endif
    for (; f < end; ++f) {
      out[2 * f] = Clip(left_[f] + heldLeft);
      out[2 * f + 1] = Clip(right_[f] + heldRight);
    }
  }
  // What is still held goes on from the first frame after these; later changes move up.
  holds_.erase(holds_.begin(), holds_.begin() + ptrdiff_t(next));
  for (gf1::Hold& h : holds_) h.from -= count;
  if (heldLeft != 0 || heldRight != 0) holds_.push_back({0, heldLeft, heldRight});
  // The sums of the frames after these (of voices mixed ahead) to the front, and zeros behind.
  const size_t rest = pending_ - count;
  std::copy_n(left_.begin() + ptrdiff_t(count), rest, left_.begin());
  std::copy_n(right_.begin() + ptrdiff_t(count), rest, right_.begin());
  std::fill_n(left_.begin() + ptrdiff_t(rest), count, 0);
  std::fill_n(right_.begin() + ptrdiff_t(rest), count, 0);
  pending_ = rest;
}

}  // namespace host

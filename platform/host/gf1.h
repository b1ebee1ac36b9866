// The Gravis Ultrasound's GF1 synthesiser as the program sees and hears it: the ports at the
// card's base (2x0-2xF, 3x0-3x7), 32 voices playing from 1 MB of sample memory, the output at
// the chip's own rate for the number of active voices, the two timers and the interrupt line
// that the IRQ latch selects.
//
// Audio is rendered lazily: before an access that changes what is heard or reads a voice takes
// effect, every output frame that falls before the current virtual time is computed, so each
// register change lands on the right sample.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/device.h"
#include "platform/host/gf1_timer.h"
#include "platform/host/gf1_voice.h"

namespace host {

struct Gf1Config {
  uint16_t port = 0x240;  // base port, as the card's jumper sets it: 0x210 to 0x270
  // The line the card's IRQ latch selects at power-on: 2, 3, 5, 7, 11, 12 or 15. As on the real
  // card, the program chooses the line it actually drives by writing the latch.
  int irq = 5;
};

class Gf1 final : public PortDevice, public TimedDevice {
 public:
  static constexpr int kVoiceCount = 32;
  static constexpr int kMinimumActiveVoices = 14;
  // The chip serves one voice every 1.6197 us: the output rate is this clock / active voices
  // (44,100 Hz with 14 voices, 19,293.75 Hz with 32).
  static constexpr uint32_t kVoiceClockHz = 617400;
  static constexpr Time kTimer1Step = 80 * kMicrosecond;
  static constexpr Time kTimer2Step = 320 * kMicrosecond;

  // Interleaved stereo frames (left, right) at rate Hz.
  using AudioSink = std::function<void(const int16_t* frames, size_t count, double rate)>;

  Gf1(const Clock& clock, IrqSink& irq, Gf1Config config);

  const Gf1Config& config() const { return config_; }
  static bool ValidPort(uint16_t port) { return port >= 0x210 && port <= 0x270 && !(port & 15); }
  static bool ValidIrq(int irq);

  // The bus.
  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  // As the ISA bus splits it, low byte first (the card itself answers each byte).
  void Out16(uint16_t port, uint16_t value) override {
    Out8(port, uint8_t(value));
    Out8(uint16_t(port + 1), uint8_t(value >> 8));
  }
  Time NextStatusChange(uint16_t port) override;
  bool StatusMayChange(uint16_t port) const override;
  Time AccessCost() const override { return kMicrosecond; }  // an ISA cycle
  // Only the timers have times of their own: started or stopped through the AdLib ports, stopped
  // by a reset.
  bool ReadsMoveEvents() const override { return false; }
  bool WriteMovesEvents(uint16_t port) const override;

  // The timers.
  Time NextEvent() const override;
  void RunUntil(Time now) override;

  // Audio out. Rendered frames are handed to the sink in batches: when the rate changes, when the
  // batch is full and on Flush.
  void SetAudioSink(AudioSink sink) { sink_ = std::move(sink); }
  void RenderUntil(Time now);
  void Flush();
  double outputRate() const { return double(kVoiceClockHz) / activeVoices_; }
  int activeVoices() const { return activeVoices_; }

  // Direct looks for tests and tools (render first for the positions to be current).
  const gf1::Voice& voice(int v) const { return voices_[v & 31]; }
  const uint8_t* memory() const { return memory_.data(); }
  uint8_t irqStatus() const { return irqStatus_; }
  bool irqLineHigh() const { return lineHigh_; }
  const gf1::Timer& timer(int n) const { return n == 1 ? timer1_ : timer2_; }

 private:
  enum class Touch { kNone, kVoice, kAll };
  Touch Touches(uint16_t offset, bool write);
  bool Heard(uint32_t address);
  void RenderFor(Touch touch);
  void RenderVoiceUntil(Time now);
  void RenderVoice(int v, uint64_t due);
  void FinishFrames(int16_t* out, size_t count);
  uint8_t ReadRegister(bool high);
  void WriteRegister(uint8_t value);
  void WriteVoiceRegister(gf1::Voice& v, uint8_t reg, uint16_t word, uint8_t byte);
  void WriteTimerData(uint8_t value);
  void MasterReset();
  void TimerOverflow(int n);
  void UpdateIrqLine();
  int LatchedIrq() const;
  uint64_t FramesBefore(Time now) {
    return now >= due_.from && now <= due_.until ? due_.frames : CountFramesBefore(now);
  }
  uint64_t CountFramesBefore(Time now);

  const Clock& clock_;
  IrqSink& irq_;
  Gf1Config config_;

  std::vector<uint8_t> memory_;
  std::array<gf1::Voice, kVoiceCount> voices_{};
  // While no voice runs: the bytes that the voices standing still read, heard, lie in [low, high]
  // (none: low above high).
  struct Standing {
    bool known = false;
    uint32_t low = 0, high = 0;
  } standing_;
  int activeVoices_ = kMinimumActiveVoices;

  // Register interface.
  uint8_t voiceSelect_ = 0;
  uint8_t registerSelect_ = 0;
  uint8_t dataLow_ = 0;
  uint32_t dramAddress_ = 0;
  uint8_t reset_ = 0;  // register 0x4C: bit 0 run, bit 1 DAC on, bit 2 interrupts on
  uint8_t dmaControl_ = 0;
  uint8_t samplingControl_ = 0;

  // Board latches.
  uint8_t mixControl_ = 0x0B;  // line in and out off, latches enabled
  uint8_t irqLatch_ = 0;       // bits 2-0: the line's code (0 = none, 1 = IRQ 2, 2 = IRQ 5, ...)
  uint8_t dmaLatch_ = 0;
  uint8_t adlibSelect_ = 0;

  // Timers and interrupts.
  gf1::Timer timer1_{kTimer1Step};
  gf1::Timer timer2_{kTimer2Step};
  uint8_t timerControl_ = 0;  // register 0x45: bit 2 timer 1, bit 3 timer 2 interrupt enable
  uint8_t timerData_ = 0;     // 2x9: bit 6 masks timer 1, bit 5 timer 2 in the AdLib status
  uint8_t adlibStatus_ = 0;   // 2x8: bit 7 any, bit 6 timer 1, bit 5 timer 2 expired
  uint8_t irqStatus_ = 0;     // 2x6: bit 2 timer 1, bit 3 timer 2
  bool lineHigh_ = false;
  int drivenLine_ = 0;

  // Output frames: frame k of the current run falls at epoch + k * voices / clock.
  Time epoch_ = 0;
  uint64_t framesDone_ = 0;
  Time nextFrame_ = 0;  // when frame framesDone_ falls
  // The last count of FramesBefore: `frames` from `from` to `until` (the time of that frame).
  struct Due {
    Time from = 1, until = 0;  // none yet
    uint64_t frames = 0;
  } due_;
  std::vector<int16_t> batch_;
  // The frames from framesDone_ on that some voice has already been mixed into: their sums
  // (zero from pending_ on), and the levels that voices standing still hold through them.
  // Voice v is mixed up to voiceAhead_[v] of them.
  std::vector<int64_t> left_, right_;
  size_t pending_ = 0;
  std::vector<gf1::Hold> holds_;
  std::array<uint32_t, kVoiceCount> voiceAhead_{};
  AudioSink sink_;
};

}  // namespace host

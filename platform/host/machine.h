// The emulated PC: a clock, a port bus, the interrupt controllers, the timer, the keyboard
// controller, the VGA, the sound card, 1 MB of real-mode memory, DOS and the BIOS. The system code
// runs on it as the "processor": every hardware-layer call lands here, moves the virtual clock and
// lets interrupts in.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/coroutine.h"
#include "platform/host/device.h"
#include "platform/host/keyboard.h"
#include "platform/host/pic.h"
#include "platform/host/pit.h"
#include "platform/host/time.h"
#include "platform/host/vga.h"

namespace host {

class Dos;
class Bios;
class Gf1;
class Machine;

namespace detail {
// The running machine of this thread, for the hardware layer's every call.
inline constinit thread_local Machine* current = nullptr;
}  // namespace detail

struct MachineConfig {
  // The DOS current directory: where a bare file name is opened.
  std::filesystem::path dosDirectory = ".";
  // The command tail as DOS puts it after the program name: " -S -3D" (leading space included).
  std::string commandTail;
  // The largest free block, in paragraphs, once the program has shrunk its own block to its
  // 2,600 paragraphs. 0 keeps the machine's own amount.
  uint32_t freeParagraphsAfterShrink = 0;
  // The machine stops when its clock passes this time.
  Time timeLimit = kNever;
  // The text font that the BIOS loads for mode 3 (256 glyphs x 16 rows); empty for none.
  std::vector<uint8_t> textFont;
};

// Where the BIOS key wait takes its keys from.
enum class KeyInput {
  kDirect,    // the host's WaitKey gives a character, with the clock standing still
  kKeyboard,  // the host sends scan codes to the keyboard (at virtual times, from a window);
              // the wait halts the processor, time going on, until a key is in the buffer
};

// What the front end gives the machine.
class MachineHost {
 public:
  virtual ~MachineHost() = default;
  // DOS character output (the bytes of a "$" string, without the "$"). The BIOS has already
  // written them on the emulated text screen.
  virtual void ConsoleOutput(std::string_view bytes) = 0;
  virtual KeyInput keyInput() { return KeyInput::kDirect; }
  // The BIOS key wait under KeyInput::kDirect: the next character code, or nothing when no key
  // will ever come.
  virtual std::optional<uint8_t> WaitKey() = 0;
  // A frame at the start of each vertical retrace.
  virtual void OnFrame(const Frame& /*frame*/) {}
  // Whether the frame of retrace `number` will be looked at: the others come without a picture,
  // which saves scanning the screen out.
  virtual bool WantsPicture(uint64_t /*number*/) { return true; }
  // The BIOS has changed the video mode.
  virtual void OnVideoMode(uint8_t /*mode*/) {}
};

enum class StopReason {
  kRunning,
  kExited,      // the program terminated through DOS
  kHostStop,    // the front end asked (window closed, signal)
  kTimeLimit,   // the clock passed the configured limit
  kHang,        // the processor halted with nothing that could wake it
  kInputEnded,  // the BIOS key wait had no more keys to give
};

class Machine : public IrqSink {
 public:
  static constexpr uint32_t kMemorySize = 0x110000;  // 1 MB plus the high memory area
  static constexpr uint16_t kProgramSegment = 0x0900;
  static constexpr uint16_t kConventionalTop = 0xA000;

  Machine(MachineConfig config, MachineHost& host);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs entry as the DOS program until it terminates or the machine stops; returns its exit code
  // (or -1 when the machine stopped first). An entry that returns ends the program with code 0.
  int Run(std::function<void()> entry);
  // The same in steps, for a front end that must go back to its own event loop now and then:
  // Start sets the program up; Resume runs it until a host callback calls Pause (true: it can be
  // resumed) or until it ends (false, and exitCode() tells as Run would).
  void Start(std::function<void()> entry);
  bool Resume();
  void Pause();
  bool started() const { return program_ != nullptr; }
  bool finished() const { return finished_; }
  int exitCode() const { return stopReason_ == StopReason::kExited ? exitCode_ : -1; }
  StopReason stopReason() const { return stopReason_; }
  const std::string& stopMessage() const { return stopMessage_; }
  // The running machine (the one whose Run is on the stack).
  static Machine& Current() { return *detail::current; }

  // Front-end controls, safe to call from the host's callbacks.
  void RequestStop(StopReason reason, std::string message = {});
  bool stopRequested() const { return stopRequested_; }
  void SendScanCode(uint8_t code) {
    keyboard_.Send(code);
    eventsKnown_ = false;
  }

  // The processor, as the hardware layer uses it.
  uint8_t PortIn8(uint16_t port) {
    const Attached& at = DeviceAt(port);
    return at.device == &vga_ ? ReadVga(port, at.cost) : ReadOther(at, port);
  }
  uint16_t PortIn16(uint16_t port);
  void PortOut8(uint16_t port, uint8_t value);
  void PortOut16(uint16_t port, uint16_t value) {
    const Attached& at = DeviceAt(port);
    if (at.device != &vga_) return WriteOther16(at, port, value);
    // The machine's own VGA, called directly: the map mask for nearly every column drawn. No
    // write to it moves an event.
    AdvanceTo(clock_.Now() + at.cost);
    lastPort_ = -1;
    if (portTap_) portTap_({clock_.Now(), port, value, true, true});
    vga_.Out16(port, value);
    TakeInterrupts();
  }
  void DisableInterrupts() { interruptFlag_ = false; }
  void EnableInterrupts();
  void Halt();
  bool interruptFlag() const { return interruptFlag_; }
  uint8_t MemRead8(uint32_t linear);
  void MemWrite8(uint32_t linear, uint8_t value);
  // What lies behind all 64 KB of a segment, for block accesses that decide their way once: plain
  // memory, the video window, or a mixture (ROM, the window's edges) to go through byte by byte.
  enum class SegmentKind { kMemory, kVideo, kMixed };
  SegmentKind KindOf(uint16_t segment) const {
    const uint32_t first = uint32_t(segment) << 4, last = first + 0xFFFF;
    if (last < 0xA0000 || (first >= 0x100000 && last < kMemorySize)) return SegmentKind::kMemory;
    if (first >= 0xA0000 && last < 0xC0000) return SegmentKind::kVideo;
    return SegmentKind::kMixed;
  }
  // A tap watches the program's writes: each must then go by itself.
  bool writesWatched() const { return bool(writeTap_); }
  // The value for the vector table that runs handler.
  uint32_t RegisterHandler(void (*handler)());
  // How often the interrupts have run one of those handlers.
  uint64_t handlerEntries() const { return handlerEntries_; }
  // Dispatches a software or hardware interrupt through the vector table.
  void Interrupt(uint8_t vector);
  // Leaves the program's context if a stop is pending. Called at the end of hardware-layer calls.
  void StopIfRequested() {
    if (stopRequested_ && inProgram_) LeaveProgram();
  }
  [[noreturn]] void Terminate(int exitCode);

  // The devices and services.
  Clock& clock() { return clock_; }
  Time Now() const { return clock_.Now(); }
  Vga& vga() { return vga_; }
  InterruptControllers& pics() { return pics_; }
  KeyboardController& keyboard() { return keyboard_; }
  Pit& pit() { return pit_; }
  Dos& dos() { return *dos_; }
  Bios& bios() { return *bios_; }
  // The front end, to be called back: it may act on its devices there (a key pushed into a feed),
  // so the next device event is looked up afresh afterwards.
  MachineHost& host() {
    eventsKnown_ = false;
    return host_;
  }
  const MachineConfig& config() const { return config_; }
  uint8_t* memory() { return memory_.data(); }

  // Extra devices (the sound card) are attached by the front end before Run.
  void AttachPorts(uint16_t first, uint16_t last, PortDevice* device);
  void AttachTimed(TimedDevice* device);
  void SetIrqLine(int irq, bool level) override { pics_.SetIrqLine(irq, level); }

  // Every port access, for tests and tools that watch the bus.
  struct PortAccess {
    Time time;
    uint16_t port;
    uint16_t value;
    bool write;
    bool wide;  // a 16-bit access
  };
  void SetPortTap(std::function<void(const PortAccess&)> tap) { portTap_ = std::move(tap); }
  // Every write of the program into real-mode memory (its own stores and what DOS reads into its
  // buffers), before it lands: for checkers that watch where the program writes.
  void SetMemoryWriteTap(std::function<void(uint32_t linear)> tap) { writeTap_ = std::move(tap); }

  // Moves the clock to t, running the devices and taking interrupts on the way.
  void AdvanceTo(Time t) {
    // Most moves reach no device's event: the clock moves and a waiting interrupt comes in.
    if (t < NextDeviceEvent() && t < config_.timeLimit) {
      if (t > clock_.Now()) clock_.Set(t);
      TakeInterrupts();
      return;
    }
    AdvanceThroughEvents(t);
  }

 private:
  // A device on the bus with what an access to it costs and whether a read may move a device's
  // next event, asked once when it is attached.
  struct Attached {
    PortDevice* device;
    Time cost;
    bool readsMoveEvents;
  };
  const Attached& DeviceAt(uint16_t port) const { return attached_[portDevice_[port]]; }
  void BeforeAccess(const Attached& at, uint16_t port, bool read);
  // The machine's own VGA, called directly: a wait for the retrace reads its input status some
  // thousand times a frame. The same steps as any read; no read of the VGA moves an event.
  uint8_t ReadVga(uint16_t port, Time cost) {
    Time at = clock_.Now();
    if (lastPort_ == port) {
      const Time change = vga_.NextStatusChange(port);
      if (change != kNever && change > at) {
        if (change + cost < NextDeviceEvent() && change + cost < config_.timeLimit) {
          // Nothing due on the way: the skip and the read's own time in one move (an interrupt
          // that could come in has come in already).
          at = change;
        } else {
          AdvanceTo(change);
          at = clock_.Now();
        }
      }
    }
    AdvanceTo(at + cost);
    const uint8_t value = Vga::IsInputStatus(port) ? vga_.ReadInputStatus(port) : vga_.In8(port);
    AfterRead(port, value);
    if (portTap_) portTap_({clock_.Now(), port, value, false, false});
    return value;
  }
  uint8_t ReadOther(const Attached& at, uint16_t port);
  void WriteOther16(const Attached& at, uint16_t port, uint16_t value);
  void AfterRead(uint16_t port, uint16_t value) {
    if (lastPort_ == port && lastValue_ != value) {
      lastPort_ = -1;  // it changed: the next read starts a new wait
    } else {
      lastPort_ = port;
    }
    lastValue_ = value;
  }
  void AdvanceThroughEvents(Time t);
  void TakeInterrupts() {
    if (interruptFlag_ && pics_.HasPending()) TakePendingInterrupts();
  }
  void TakePendingInterrupts();
  // The earliest next event of the timed devices, looked up again only when one may have moved.
  Time NextDeviceEvent() {
    if (!eventsKnown_) {
      nextEvent_ = kNever;
      for (const TimedDevice* d : timed_) nextEvent_ = std::min(nextEvent_, d->NextEvent());
      eventsKnown_ = true;
    }
    return nextEvent_;
  }
  static void Trampoline();
  [[noreturn]] void LeaveProgram();

  MachineConfig config_;
  MachineHost& host_;
  Clock clock_;
  std::vector<uint8_t> memory_;
  InterruptControllers pics_;
  Pit pit_;
  KeyboardController keyboard_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Bios> bios_;
  std::array<Attached, 32> attached_ = {{{nullptr, kMicrosecond, false}}};  // 0: nothing there
  size_t attachedCount_ = 1;
  std::vector<TimedDevice*> timed_;
  // The sound card once it is on the bus: its ports are called without the virtual dispatch.
  Gf1* card_ = nullptr;
  Time nextEvent_ = kNever;
  bool eventsKnown_ = false;

  bool interruptFlag_ = true;
  int interruptDepth_ = 0;
  uint64_t interruptsTaken_ = 0;
  uint64_t handlerEntries_ = 0;
  std::vector<std::pair<uint32_t, void (*)()>> handlers_;

  // Spin detection for status ports.
  int lastPort_ = -1;
  uint16_t lastValue_ = 0;

  // The program's own stack, as a coroutine of the host.
  std::unique_ptr<Coroutine> program_;
  std::function<void()> entry_;
  std::function<void(const PortAccess&)> portTap_;
  std::function<void(uint32_t)> writeTap_;
  bool inProgram_ = false;
  bool finished_ = false;
  int exitCode_ = -1;
  StopReason stopReason_ = StopReason::kRunning;
  std::string stopMessage_;
  bool stopRequested_ = false;

  // The large parts last, so that the state above that every access looks at shares a few
  // cache lines.
  std::array<uint8_t, 65536> portDevice_{};    // index into attached_
  std::array<bool, 65536> statusMayChange_{};  // as the port's device answers
  Vga vga_;
};

}  // namespace host

/*
 * Runs a program as a coroutine against a virtual clock that moves only when the program touches a
 * port, halts or is otherwise advanced. Each port access first pays its time; on the way, devices
 * whose events fall due are run and pending interrupts are dispatched through the vector table in
 * emulated memory. The earliest device event is cached, so whatever may move one has to clear
 * eventsKnown_. A requested stop is only recorded here; the program's context is left later,
 * through LeaveProgram.
 */
#include "platform/host/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/host/bios.h"
#include "platform/host/dos.h"
#include "platform/host/gf1.h"
#include "services/shared_constants.h"

namespace host {

namespace {

using detail::current;
constexpr size_t kProgramStackSize = 4 << 20;
constexpr uint16_t kProgramBlock = program::kParagraphs;  // what the program shrinks itself to
constexpr uint16_t kHandlerOffset = 0x0200;

}  // namespace

Machine::Machine(MachineConfig config, MachineHost& host)
    : config_(std::move(config)),
      host_(host),
      memory_(kMemorySize, 0),
      pit_(pics_, clock_),
      keyboard_(pics_),
      dos_(std::make_unique<Dos>(*this)),
      bios_(std::make_unique<Bios>(*this)),
      vga_(clock_) {
  AttachPorts(0x20, 0x21, &pics_);
  AttachPorts(0xA0, 0xA1, &pics_);
  AttachPorts(0x40, 0x43, &pit_);
  AttachPorts(0x60, 0x60, &keyboard_);
  AttachPorts(0x64, 0x64, &keyboard_);
  AttachPorts(0x3B4, 0x3BA, &vga_);
  AttachPorts(0x3C0, 0x3CF, &vga_);
  AttachPorts(0x3D4, 0x3DA, &vga_);
  AttachTimed(&pit_);
  AttachTimed(&vga_);
  vga_.SetTextFont(config_.textFont);
  vga_.BiosSetMode(0x03);
  vga_.SetFrameSink([this](const Frame& frame) { host_.OnFrame(frame); },
                    [this](uint64_t number) { return host_.WantsPicture(number); });
  bios_->PowerOn();

  uint16_t top = kConventionalTop;
  if (config_.freeParagraphsAfterShrink != 0) {
    // The sum is made in 32 bits and then capped: asking for 0x10000 free paragraphs gives the
    // full 0xA000 top instead of wrapping round in 16 bits.
    const uint32_t wanted =
        uint32_t(kProgramSegment) + kProgramBlock + 1 + config_.freeParagraphsAfterShrink;
    top = uint16_t(std::min<uint32_t>(wanted, kConventionalTop));
  }
  dos_->LoadProgram(kProgramSegment, top, config_.commandTail);
}

Machine::~Machine() = default;

// Entry 0 stands for an empty port, with a null device, so portDevice_ can start out all zero. A
// device attached for several ranges keeps one entry, as the interrupt controllers do for 0x20 and
// 0xA0, and its cost is asked only the first time.
void Machine::AttachPorts(uint16_t first, uint16_t last, PortDevice* device) {
  size_t index = 0;
  while (index < attachedCount_ && attached_[index].device != device) ++index;
  if (index == attachedCount_) {
    if (attachedCount_ == attached_.size()) std::abort();  // more devices than any PC has
    attached_[attachedCount_++] = {device, device->AccessCost(), device->ReadsMoveEvents()};
    if (auto* card = dynamic_cast<Gf1*>(device)) card_ = card;
  }
  // The counter is wider than a port number so that a range ending at 0xFFFF still terminates.
  for (uint32_t p = first; p <= last; ++p) {
    portDevice_[p] = uint8_t(index);
    statusMayChange_[p] = device->StatusMayChange(uint16_t(p));
  }
}

void Machine::AttachTimed(TimedDevice* device) {
  timed_.push_back(device);
  // The new device may have an event earlier than the cached one.
  eventsKnown_ = false;
}

// ---------------------------------------------------------------------------------------------
// Running the program

void Machine::Trampoline() {
  Machine& m = Current();
  m.entry_();
  // A .COM program that returns ends as if it had called INT 20h.
  m.Terminate(0);
}

int Machine::Run(std::function<void()> entry) {
  Start(std::move(entry));
  while (Resume()) {
  }
  return exitCode();
}

void Machine::Start(std::function<void()> entry) {
  entry_ = std::move(entry);
  program_ = std::make_unique<Coroutine>(kProgramStackSize, &Machine::Trampoline);
  finished_ = false;
}

bool Machine::Resume() {
  if (!program_ || finished_) return false;
  // The previous machine is put back afterwards, so one machine can be resumed from within another
  // on the same thread.
  Machine* previous = current;
  current = this;
  eventsKnown_ = false;  // the front end may have acted on its devices between the steps
  inProgram_ = true;
  program_->Resume();
  inProgram_ = false;
  current = previous;
  // Reached on the host's side of the switch, after the program has left its context for good.
  if (finished_) dos_->CloseAll();
  return !finished_;
}

void Machine::Pause() {
  if (inProgram_) program_->Pause();
}

void Machine::LeaveProgram() {
  // Must be set before the switch: Leave does not come back, and Resume reads the flag to learn
  // that the program has ended.
  finished_ = true;
  program_->Leave();
}

void Machine::Terminate(int exitCode) {
  exitCode_ = exitCode;
  // Replaces the reason of a stop still pending, so exitCode() then gives the program's own code
  // and not -1.
  stopReason_ = StopReason::kExited;
  LeaveProgram();
}

void Machine::RequestStop(StopReason reason, std::string message) {
  // The first reason wins; later requests change neither it nor the message.
  if (stopRequested_) return;
  stopRequested_ = true;
  stopReason_ = reason;
  stopMessage_ = std::move(message);
}

// ---------------------------------------------------------------------------------------------
// Time and interrupts

void Machine::AdvanceThroughEvents(Time t) {
  // The clock never passes the limit: the machine stops exactly there.
  if (t >= config_.timeLimit) {
    t = config_.timeLimit;
    RequestStop(StopReason::kTimeLimit, "time limit reached");
  }
  for (;;) {
    // Looked up again on each pass, because running a device or an interrupt handler can schedule
    // another event before t.
    const Time next = NextDeviceEvent();
    if (next > t || next == kNever) break;
    // An event already overdue is run at the present time; the clock never goes back.
    clock_.Set(std::max(clock_.Now(), next));
    // All devices due at this moment run before interrupts are taken, so requests raised together
    // are ranked by priority and not by the order of attachment.
    for (TimedDevice* d : timed_) {
      if (d->NextEvent() <= clock_.Now()) d->RunUntil(clock_.Now());
    }
    eventsKnown_ = false;
    TakeInterrupts();
  }
  // A handler's own port accesses may have carried the clock past t. With t at 100 and a handler
  // that ended at 120, it stays at 120.
  clock_.Set(std::max(clock_.Now(), t));
  TakeInterrupts();
}

void Machine::TakePendingInterrupts() {
  // Interrupt restores the flag on return, so further waiting requests are taken one after
  // another.
  while (interruptFlag_ && pics_.HasPending()) {
    const auto vector = pics_.AcknowledgeInterrupt();
    if (!vector) break;
    Interrupt(*vector);
  }
}

void Machine::Interrupt(uint8_t vector) {
  // Each table entry is four bytes, offset first and then segment, low byte first: vector 08h is
  // read from address 0x20. The combined value has the segment in its upper half.
  const uint8_t* ivt = memory_.data() + vector * 4;
  const uint32_t value = ivt[0] | ivt[1] << 8 | ivt[2] << 16 | uint32_t(ivt[3]) << 24;
  // The processor pushes the flags and clears IF; IRET restores them.
  const bool savedFlag = interruptFlag_;
  interruptFlag_ = false;
  ++interruptDepth_;
  ++interruptsTaken_;
  // Reads made by the handler must not pass for repeats of the interrupted program's polling, nor
  // the other way round, so the spin detection is reset on entry and on exit.
  lastPort_ = -1;
  if (value == Bios::OwnVector(vector)) {
    bios_->Handle(vector);
  } else {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [value](const auto& h) { return h.first == value; });
    if (it != handlers_.end()) {
      ++handlerEntries_;
      it->second();
    } else {
      // A vector into nowhere would crash a real PC; here it returns at once.
      std::fprintf(stderr, "zorva: interrupt %02Xh through unknown vector %04X:%04X ignored\n",
                   vector, value >> 16, value & 0xFFFF);
    }
  }
  --interruptDepth_;
  interruptFlag_ = savedFlag;
  lastPort_ = -1;
  eventsKnown_ = false;
}

// The address returned is a key that Interrupt compares with the table entry; the handler itself
// is a host function. Keys lie 16 bytes apart, so the third handler gets offset 0x0220.
// Registering the same handler again returns its first key.
uint32_t Machine::RegisterHandler(void (*handler)()) {
  const uint32_t value =
      uint32_t(dos_->pspSegment()) << 16 | uint32_t(kHandlerOffset + handlers_.size() * 16);
  for (const auto& h : handlers_) {
    if (h.second == handler) return h.first;
  }
  handlers_.emplace_back(value, handler);
  return value;
}

void Machine::EnableInterrupts() {
  interruptFlag_ = true;
  TakeInterrupts();
}

// Sleeps from one device event to the next until an interrupt has been taken. An event that raises
// none just leads to another round, and a request already waiting ends the halt without moving the
// clock.
void Machine::Halt() {
  lastPort_ = -1;
  const uint64_t before = interruptsTaken_;
  while (interruptsTaken_ == before && !stopRequested_ && clock_.Now() < config_.timeLimit) {
    // With the flag clear no device can get through, so waiting would never end.
    if (!interruptFlag_) {
      RequestStop(StopReason::kHang, "halted with interrupts disabled");
      return;
    }
    TakeInterrupts();
    if (interruptsTaken_ != before) break;
    const Time next = NextDeviceEvent();
    if (next == kNever) {
      RequestStop(StopReason::kHang, "halted with nothing to wake the processor");
      return;
    }
    AdvanceTo(std::max(next, clock_.Now()));
  }
}

// ---------------------------------------------------------------------------------------------
// Ports

inline void Machine::BeforeAccess(const Attached& at, uint16_t port, bool read) {
  if (read && lastPort_ == port && statusMayChange_[port]) {
    // The same status read again: nothing can change before the device says so.
    const Time change = at.device->NextStatusChange(port);
    // A polling loop thus skips the idle time: if the port was read at 100 and its status changes
    // at 500, the next read jumps to 500 and then pays its own cost.
    if (change != kNever && change > clock_.Now()) AdvanceTo(change);
  }
  AdvanceTo(clock_.Now() + at.cost);
}

uint8_t Machine::ReadOther(const Attached& at, uint16_t port) {
  BeforeAccess(at, port, true);
  PortDevice* d = at.device;
  // A port without a device reads as all ones.
  const uint8_t value = d == card_ && d ? card_->In8(port) : d ? d->In8(port) : 0xFF;
  if (at.readsMoveEvents) eventsKnown_ = false;
  AfterRead(port, value);
  if (portTap_) portTap_({clock_.Now(), port, value, false, false});
  return value;
}

uint16_t Machine::PortIn16(uint16_t port) {
  const Attached& at = DeviceAt(port);
  BeforeAccess(at, port, true);
  PortDevice* d = at.device;
  const uint16_t value = d ? d->In16(port) : 0xFFFF;
  if (at.readsMoveEvents) eventsKnown_ = false;
  AfterRead(port, value);
  if (portTap_) portTap_({clock_.Now(), port, value, false, true});
  return value;
}

void Machine::PortOut8(uint16_t port, uint8_t value) {
  const Attached& at = DeviceAt(port);
  BeforeAccess(at, port, false);
  // A write ends a run of repeated reads, since it may change the status being polled.
  lastPort_ = -1;
  if (portTap_) portTap_({clock_.Now(), port, value, true, false});
  if (PortDevice* d = at.device) {
    if (d == card_) {
      card_->Out8(port, value);
      if (card_->WriteMovesEvents(port)) eventsKnown_ = false;
    } else {
      d->Out8(port, value);
      if (d->WriteMovesEvents(port)) eventsKnown_ = false;
    }
  }
  TakeInterrupts();  // an end of interrupt or an unmask may let a waiting request in
}

void Machine::WriteOther16(const Attached& at, uint16_t port, uint16_t value) {
  BeforeAccess(at, port, false);
  lastPort_ = -1;
  if (portTap_) portTap_({clock_.Now(), port, value, true, true});
  if (PortDevice* d = at.device) {
    if (d == card_) {
      card_->Out16(port, value);
      if (card_->WriteMovesEvents(port)) eventsKnown_ = false;
    } else {
      d->Out16(port, value);
      if (d->WriteMovesEvents(port)) eventsKnown_ = false;
    }
  }
  TakeInterrupts();
}

// ---------------------------------------------------------------------------------------------
// Memory

uint8_t Machine::MemRead8(uint32_t linear) {
  if (linear >= 0xA0000 && linear < 0xC0000) return vga_.ReadMemory(linear);
  if (linear >= kMemorySize) return 0xFF;
  return memory_[linear];
}

void Machine::MemWrite8(uint32_t linear, uint8_t value) {
  // Comes before the range checks, so the tap also sees writes that ROM or the end of memory will
  // swallow.
  if (writeTap_) writeTap_(linear);
  if (linear >= 0xA0000 && linear < 0xC0000) {
    vga_.WriteMemory(linear, value);
    return;
  }
  if (linear >= 0xC0000 && linear < 0x100000) return;  // ROM
  if (linear >= kMemorySize) return;
  memory_[linear] = value;
}

}  // namespace host

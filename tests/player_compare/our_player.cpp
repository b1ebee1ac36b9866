#include "player_compare/our_player.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "control/datafile.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/hw.h"
#include "sound/channel.h"
#include "sound/gus.h"
#include "sound/gus_irq.h"
#include "sound/module.h"
#include "sound/player.h"
#include "sound/sequencer.h"
#include "sound/shared_state.h"

namespace compare {

namespace {

constexpr uint16_t kPort = 0x240;

class QuietHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
};

}  // namespace

namespace {

SongTrace TraceInThisProcess(const std::vector<char>& song, double seconds) {
  std::string dir = (std::filesystem::temp_directory_path() / "zorva-compare-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  std::ofstream(std::filesystem::path(dir) / datafile::kName, std::ios::binary)
      .write(song.data(), std::streamsize(song.size()));

  host::MachineConfig config;
  config.dosDirectory = dir;
  QuietHost quiet;
  host::Machine machine(config, quiet);
  machine.vga().SetFrameSink(nullptr);
  auto card = host::AttachGf1(machine, {});

  SongTrace trace;
  trace.player = "ours";
  bool inTick = false;
  int voice = 0;
  Tick tick;
  machine.SetPortTap([&](const host::Machine::PortAccess& a) {
    if (!a.write && a.port == kPort + 0x006 && Driver.TickBusy == 1) {
      inTick = true;
      tick = Tick{};
      tick.rowStart = Sequencer.TickCounter <= 1 && Sequencer.PatternDelayCount == 0;
      return;
    }
    if (!inTick || !a.write) return;
    if (a.port == kPort + 0x102) voice = a.value;
    if (a.port == kPort + 0x103 && a.value == 0x0A && voice < kChannels) tick.started[voice] = true;
    if (a.port == 0x20 && a.value == 0x20) {
      inTick = false;
      tick.order = SongPosition.order;
      tick.row = SongPosition.row - 1;
      for (int c = 0; c < kChannels; ++c) {
        if (!tick.started[c]) continue;
        const ChannelState& ch = Channels[c];
        tick.notes[c] = {(ch.note >> 4) * 12 + (ch.note & 15), ch.instrument, ch.volume};
      }
      trace.ticks.push_back(tick);
    }
  });
  machine.Run([&] {
    hw::DosResize(hw::ProgramSegmentPrefix().segment, 2600);
    Driver.SoundEnabled = 1;
    Driver.GusPort = kPort;
    Driver.GusIrq = 5;
    hw::DosOpenRead(datafile::kName, &DataFile);
    hw::Out8(0x21, uint8_t(hw::In8(0x21) | 0x01));  // the PIT's tick is not wanted here
    if (!SoundStart()) return;
    trace.channels = Module.ChannelCount;
    host::Machine& m = host::Machine::Current();
    m.AdvanceTo(m.Now() + host::Time(seconds * 1e12));
  });
  std::filesystem::remove_all(dir);
  return trace;
}

bool ReadAll(int fd, void* to, size_t bytes) {
  auto* p = static_cast<char*>(to);
  while (bytes > 0) {
    const ssize_t n = read(fd, p, bytes);
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t bytes) {
  auto* p = static_cast<const char*>(from);
  while (bytes > 0) {
    const ssize_t n = write(fd, p, bytes);
    if (n <= 0) return false;
    p += n;
    bytes -= size_t(n);
  }
  return true;
}

}  // namespace

// The player's state lives in globals that start as at power-on only once per process: every
// song is played in a child process of its own.
SongTrace TraceOurs(const std::vector<char>& song, double seconds) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const SongTrace trace = TraceInThisProcess(song, seconds);
    const size_t count = trace.ticks.size();
    const bool ok = WriteAll(fds[1], &trace.channels, sizeof trace.channels) &&
                    WriteAll(fds[1], &count, sizeof count) &&
                    WriteAll(fds[1], trace.ticks.data(), count * sizeof(Tick));
    _exit(ok ? 0 : 1);
  }
  close(fds[1]);
  SongTrace trace;
  trace.player = "ours";
  size_t count = 0;
  if (ReadAll(fds[0], &trace.channels, sizeof trace.channels) &&
      ReadAll(fds[0], &count, sizeof count)) {
    trace.ticks.resize(count);
    if (!ReadAll(fds[0], trace.ticks.data(), count * sizeof(Tick))) trace.ticks.clear();
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return trace;
}

}  // namespace compare

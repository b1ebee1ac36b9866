// zorva: the show on the emulated PC, in a window with the terminal as its text screen.
#include <cstdio>
#include <string>
#include <vector>

#include "app/audio_pump.h"
#include "app/options.h"
#include "app/show_host.h"
#include "app/terminal.h"
#include "control/entry.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"

namespace {

constexpr int kBadOptionsExit = 2;
constexpr int kTimeLimitExit = 124;
constexpr int kHangExit = 125;

void RunProgram() {
  ZorvaMain();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = app::ParseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "zorva: %s\n", error.c_str());
    return kBadOptionsExit;
  }
  if (options->help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (options->version) {
    std::puts("zorva " ZORVA_VERSION);
    return 0;
  }
  app::InstallStopSignals();

  host::MachineConfig config;
  config.dosDirectory = options->dosDirectory;
  config.commandTail = options->commandTail;
  config.freeParagraphsAfterShrink = options->freeParagraphs;
  config.timeLimit = options->timeLimit;

  app::ShowHost show(*options);
  host::Machine machine(config, show);
  show.Attach(&machine);
  app::KeyScript keys(options->codes, machine.keyboard());
  machine.AttachTimed(&keys);

  std::unique_ptr<host::Gf1> card;
  std::unique_ptr<app::AudioPump> audio;
  if (options->gus) {
    card = host::AttachGf1(machine, {options->gusPort, options->gusIrq});
    std::unique_ptr<app::WavWriter> wav;
    if (options->wavPath) {
      wav = app::WavWriter::Create(*options->wavPath, &error);
      if (!wav) {
        std::fprintf(stderr, "zorva: %s\n", error.c_str());
        return kBadOptionsExit;
      }
    }
    std::unique_ptr<app::AudioDevice> device;
    if (!options->headless) {
      device = app::AudioDevice::Open(&error);
      if (!device) std::fprintf(stderr, "zorva: no sound: %s\n", error.c_str());
    }
    audio = std::make_unique<app::AudioPump>(*card, std::move(wav), std::move(device));
    machine.AttachTimed(audio.get());
  }

  const int code = machine.Run(&RunProgram);
  if (audio && !audio->Finish(machine.Now())) {
    std::fprintf(stderr, "zorva: could not write %s\n", options->wavPath->c_str());
  }
  if (audio && audio->device() && audio->device()->underruns() > 0) {
    std::fprintf(stderr, "zorva: the sound ran dry %llu times\n",
                 (unsigned long long)audio->device()->underruns());
  }
  switch (machine.stopReason()) {
    case host::StopReason::kExited:
      return code;
    case host::StopReason::kHostStop:
      return app::StopSignalled() ? 128 + app::StopSignalNumber() : 0;
    case host::StopReason::kTimeLimit:
      std::fprintf(stderr, "zorva: stopped: %s\n", machine.stopMessage().c_str());
      return kTimeLimitExit;
    case host::StopReason::kHang:
      std::fprintf(stderr, "zorva: the machine hung: %s\n", machine.stopMessage().c_str());
      return kHangExit;
    case host::StopReason::kInputEnded:
      std::fprintf(stderr, "zorva: stopped: the keyboard input ended\n");
      return 1;
    case host::StopReason::kRunning:
      break;
  }
  return 1;
}

// zorva: the show on the emulated PC, in a window with the terminal (or the window itself) as its
// text screen, or headless, or recorded into a video.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/audio_pump.h"
#include "app/console_font.h"
#include "app/data_location.h"
#include "app/options.h"
#include "app/recorder.h"
#include "app/show_host.h"
#include "app/terminal.h"
#include "control/entry.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "scenes/writer_text.h"
#include "tools/builder/text_trailer.h"

namespace {

constexpr int kBadOptionsExit = 2;
constexpr int kTimeLimitExit = 124;
constexpr int kHangExit = 125;

void RunProgram() {
  ZorvaMain();
}

app::TextScreen ChooseTextScreen(const app::Options& options) {
  if (options.headless) return app::TextScreen::kNone;
  if (options.textWindow || !isatty(STDIN_FILENO)) return app::TextScreen::kWindow;
  return app::TextScreen::kTerminal;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = app::ParseOptions(args, &error);
  if (!parsed) {
    std::fprintf(stderr, "zorva: %s\n", error.c_str());
    return kBadOptionsExit;
  }
  app::Options& options = *parsed;
  if (options.framesDirectory) {
    // The folder for the frames is made if it is not there; one that cannot be made is an error
    // before the show, not a show that writes nothing.
    std::error_code ec;
    std::filesystem::create_directories(*options.framesDirectory, ec);
    if (ec) {
      std::fprintf(stderr, "zorva: cannot make %s: %s\n", options.framesDirectory->c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("zorva " ZORVA_VERSION);
    return 0;
  }
  app::InstallStopSignals();

  const app::TextScreen textScreen = ChooseTextScreen(options);
  // A recording shows the menu being answered: its answers are typed on the emulated keyboard
  // at their times. (In the window they are typed at once, when the window has opened.)
  if (options.recordPath && !options.menuKeys.empty()) {
    const auto keys = app::TypedKeys(options.menuKeys);
    options.codes.insert(options.codes.end(), keys.begin(), keys.end());
    options.menuKeys.clear();
  }

  host::MachineConfig config;
  config.dosDirectory = options.dosDirectory;
  if (!options.dosDirectoryGiven) {
    if (const auto found = app::FindDataFolder(app::ProgramPath())) config.dosDirectory = *found;
  }
  // The invitation of a data file that carries its own (zorva-build writes it there; ZORVA.COM
  // has it in its image): the program's text, as ZORVA.COM's would be, before the program runs.
  static std::vector<uint8_t> invitation;
  if (const auto data = app::DataFilePath(config.dosDirectory)) {
    if (auto text = text_trailer::ReadFile(data->string(), kWriterTextBytes, &error)) {
      invitation = std::move(*text);
      invitation.resize(kWriterTextBytes, 0);
      WriterText = invitation.data();
    } else if (!error.empty()) {
      std::fprintf(stderr, "zorva: %s: %s\n", data->c_str(), error.c_str());
      return 1;
    }
  }
  config.commandTail = options.commandTail;
  config.freeParagraphsAfterShrink = options.freeParagraphs;
  config.timeLimit = options.timeLimit;
  config.textFont = app::BuiltInTextFont();

  std::unique_ptr<app::Recorder> recorder;
  if (options.recordPath) {
    app::RecordSettings settings;
    settings.path = *options.recordPath;
    settings.width = options.videoWidth;
    settings.height = options.videoHeight;
    settings.withSound = options.gus;
    host::Time last = 0;
    for (const auto& c : options.codes) last = std::max(last, c.time);
    // After the last key (Esc) the fade, the end picture and its fade: some five seconds.
    settings.expectedLength = std::min(options.timeLimit, last + 5 * host::kSecond);
    recorder = app::Recorder::Create(settings, &error);
    if (!recorder) {
      std::fprintf(stderr, "zorva: %s\n", error.c_str());
      return 1;
    }
  }

  app::ShowHost show(options, textScreen);
  host::Machine machine(config, show);
  app::KeyScript keys(options.codes, machine.keyboard());
  app::KeyboardFeed typing(machine.keyboard(), machine.clock());
  show.Attach(&machine, &keys, &typing);
  show.SetRecorder(recorder.get());
  machine.AttachTimed(&keys);
  machine.AttachTimed(&typing);

  std::unique_ptr<host::Gf1> card;
  std::unique_ptr<app::AudioPump> audio;
  if (options.gus) {
    card = host::AttachGf1(machine, {options.gusPort, options.gusIrq});
    std::unique_ptr<app::WavWriter> wav;
    const auto wavPath = recorder ? std::optional(recorder->audioPath()) : options.wavPath;
    if (wavPath) {
      wav = app::WavWriter::Create(*wavPath, &error);
      if (!wav) {
        std::fprintf(stderr, "zorva: %s\n", error.c_str());
        return recorder ? 1 : kBadOptionsExit;
      }
    }
    std::unique_ptr<app::AudioDevice> device;
    if (!options.headless) {
      device = app::AudioDevice::Open(&error);
      if (!device) std::fprintf(stderr, "zorva: no sound: %s\n", error.c_str());
    }
    audio = std::make_unique<app::AudioPump>(*card, std::move(wav), std::move(device));
    machine.AttachTimed(audio.get());
  }

  const int code = machine.Run(&RunProgram);
  // Started from a launcher, a program that stops early (no data file) leaves its message on
  // the text screen; the window keeps it until a key, as a DOS prompt would.
  if (textScreen == app::TextScreen::kWindow && machine.stopReason() == host::StopReason::kExited &&
      code != 0) {
    show.HoldTextScreen(machine.vga().Scanout());
  }
  bool written = true;
  if (audio && !audio->Finish(machine.Now())) {
    std::fprintf(stderr, "zorva: could not write the sound\n");
    written = false;
  }
  if (audio && audio->device() && audio->device()->underruns() > 0) {
    std::fprintf(stderr, "zorva: the sound ran dry %llu times\n",
                 (unsigned long long)audio->device()->underruns());
  }
  if (recorder) {
    if (!recorder->Finish(machine.Now(), &error)) {
      std::fprintf(stderr, "zorva: %s\n", error.c_str());
      written = false;
    } else {
      std::fprintf(stderr, "zorva: recorded %llu frames into %s\n",
                   (unsigned long long)recorder->framesWritten(), options.recordPath->c_str());
    }
  }
  switch (machine.stopReason()) {
    case host::StopReason::kExited:
      return written ? code : 1;
    case host::StopReason::kHostStop:
      if (!written || machine.stopMessage().starts_with("cannot")) {
        std::fprintf(stderr, "zorva: stopped: %s\n", machine.stopMessage().c_str());
        return 1;
      }
      return app::StopSignalled() ? 128 + app::StopSignalNumber() : 0;
    case host::StopReason::kTimeLimit:
      // A recording asked to stop at a time is complete there.
      if (recorder && options.timeLimitGiven) return written ? 0 : 1;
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

// zorva: the show on the emulated PC, in a window with the terminal (or the window itself) as its
// text screen, or headless, or recorded into a video.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/audio_pump.h"
#include "app/audio_wav.h"
#include "app/carried_text.h"
#include "app/console_font.h"
#include "app/data_location.h"
#include "app/exit_status.h"
#include "app/options.h"
#include "app/record_script.h"
#include "app/recorder.h"
#include "app/show_host.h"
#include "app/terminal.h"
#include "app/window.h"
#include "app/window_icon.h"
#include "control/entry.h"
#include "platform/host/dos.h"
#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "scenes/writer_text.h"
#include "services/data_file.h"
#include "services/shared_constants.h"

namespace {

using app::Ending;
using app::Exit;

void Say(const std::string& message) {
  std::fprintf(stderr, "zorva: %s\n", message.c_str());
}

// --help and --version: the text on standard output; a write that fails is a failure.
int Answer(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    Say(std::string("cannot write the answer: ") + std::strerror(errno));
    return app::ExitStatus({Ending::kFailed});
  }
  return app::ExitStatus({Ending::kCompleted});
}

// --list-audio-devices: the names, one a line.
int ListAudioDevices() {
  std::string error;
  const auto names = app::AudioDevice::ListDevices(&error);
  if (!names) {
    Say("no sound: " + error);
    return app::ExitStatus({Ending::kFailed});
  }
  if (names->empty()) {
    Say("no sound device was found");
    return app::ExitStatus({Ending::kFailed});
  }
  std::string text;
  for (const auto& name : *names) text += name + "\n";
  return Answer(text);
}

app::TextScreen TextScreenFor(const app::Options& options) {
  if (options.headless) return app::TextScreen::kNone;
  if (options.textWindow || !isatty(STDIN_FILENO)) return app::TextScreen::kWindow;
  return app::TextScreen::kTerminal;
}

host::MachineConfig MachineConfigFor(const app::Options& options) {
  host::MachineConfig config;
  config.dosDirectory = options.dosDirectory;
  if (!options.dosDirectoryGiven) {
    if (const auto found = app::FindDataFolder(app::ProgramPath())) config.dosDirectory = *found;
  }
  config.commandTail = options.commandTail;
  config.freeParagraphsAfterShrink = options.freeParagraphs;
  config.timeLimit = options.timeLimit;
  config.textFont = app::BuiltInTextFont();
  return config;
}

// The invitation of a data file that carries its own becomes the program's text before the
// program runs. False, once said why, for a data file whose text is damaged.
bool TakeDataFileText(const std::filesystem::path& dir) {
  const auto data = app::DataFilePath(dir);
  if (!data) return true;
  const app::CarriedText carried = app::TakeCarriedText(*data);
  if (!carried.damage.empty()) {
    Say(data->string() + ": " + carried.damage);
    return false;
  }
  return true;
}

// What the run writes besides the window and the sound device.
struct Outputs {
  std::unique_ptr<app::Recorder> recorder;
  std::unique_ptr<app::SoundSink> wav;  // the card's output: a WAV file or the recording's
};

std::unique_ptr<app::Recorder> CreateRecorder(const app::Options& options, std::string* error) {
  app::RecordSettings settings;
  settings.path = *options.recordPath;
  settings.width = options.videoWidth;
  settings.height = options.videoHeight;
  settings.withSound = options.gus;
  settings.overwrite = options.overwrite;
  host::Time last = 0;
  for (const auto& c : options.codes) last = std::max(last, c.time);
  // After the last key (Esc) the fade, the end picture and its fade: some five seconds.
  settings.expectedLength =
      options.escapeAfterText ? app::EscapeAfterText::ExpectedLength() : last + 5 * host::kSecond;
  settings.expectedLength = std::min(options.timeLimit, settings.expectedLength);
  return app::Recorder::Create(settings, error);
}

// Makes the files and folders that the run writes; nothing, and the reason in error, when one of
// them cannot be made.
std::optional<Outputs> CreateOutputs(const app::Options& options, std::string* error) {
  Outputs outputs;
  if (options.framesDirectory) {
    std::error_code ec;
    std::filesystem::create_directories(*options.framesDirectory, ec);
    if (ec) {
      *error = "cannot make " + options.framesDirectory->string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  if (options.recordPath) {
    outputs.recorder = CreateRecorder(options, error);
    if (!outputs.recorder) return std::nullopt;
  }
  if (options.gus && outputs.recorder) {
    outputs.wav = outputs.recorder->TakeSound();
  } else if (options.gus && options.wavPath) {
    outputs.wav = app::WavWriter::Create(*options.wavPath, error);
    if (!outputs.wav) return std::nullopt;
  }
  return outputs;
}

// The sound card and what carries its output out: the WAV file, the host's sound device.
struct Sound {
  std::unique_ptr<host::Gf1Slot> slot;
  std::unique_ptr<app::AudioPump> pump;
};

Sound AttachSound(const app::Options& options, host::Machine& machine, app::ShowHost& show,
                  std::unique_ptr<app::SoundSink> wav) {
  Sound sound;
  if (!options.gus) return sound;
  const uint16_t pinned = options.gusPort;
  sound.slot = host::PlugGf1(machine, {options.gusPort, options.gusIrq}, options.gusPortPinned,
                             [pinned](uint16_t port) {
                               char text[96];
                               std::snprintf(text, sizeof text,
                                             "no card answered at port %Xh: --gus-port put it at "
                                             "%Xh",
                                             port, pinned);
                               Say(text);
                             });
  std::unique_ptr<app::AudioDevice> device;
  if (!options.headless) {
    std::string error;
    device = app::AudioDevice::Open(options.audioDevice, &error);
    if (device) {
      device->SetVolume(options.volume);
    } else {
      Say("no sound: " + error);
      show.SetNotice("no sound: " + error);
    }
  }
  sound.pump =
      std::make_unique<app::AudioPump>(sound.slot->card(), std::move(wav), std::move(device));
  machine.AttachTimed(sound.pump.get());
  show.SetAudio(sound.pump->device());
  return sound;
}

// The end of the run: the rest of the sound and the recording written out. False when some of it
// could not be written.
bool FinishOutputs(host::Machine& machine, Sound& sound, app::Recorder* recorder,
                   const app::Options& options) {
  bool written = true;
  if (sound.pump && !sound.pump->Finish(machine.Now())) {
    Say("could not write the sound");
    written = false;
  }
  if (const app::AudioDevice* device = sound.pump ? sound.pump->device() : nullptr) {
    if (options.soundReport) {
      char report[160];
      std::snprintf(report, sizeof report,
                    "sound device: latency at most %.1f ms, ran dry %llu times, %.0f ms left out "
                    "as it fell behind",
                    device->worstLatency() * 1000, (unsigned long long)device->underruns(),
                    device->dropped() * 1000);
      Say(report);
    } else if (device->underruns() > 0) {
      Say("the sound ran dry " + std::to_string(device->underruns()) + " times");
    }
  }
  if (recorder) {
    std::string error;
    if (!recorder->Finish(machine.Now(), &error)) {
      Say(error);
      written = false;
    } else {
      Say("recorded " + std::to_string(recorder->framesWritten()) + " frames into " +
          options.recordPath->string());
    }
  }
  return written;
}

// How the run ended, from why the machine stopped.
Exit EndingOf(const host::Machine& machine, const app::ShowHost& show, int code, bool written,
              const app::Options& options) {
  if (!written) return {Ending::kFailed};
  switch (machine.stopReason()) {
    case host::StopReason::kExited:
      return {Ending::kProgramEnded, code};
    case host::StopReason::kHostStop:
      switch (show.stopCause()) {
        case app::HostStop::kSignal:
          return {Ending::kSignal, app::StopSignalNumber()};
        case app::HostStop::kOutputFailed:
          Say("stopped: " + machine.stopMessage());
          return {Ending::kFailed};
        case app::HostStop::kWindowClosed:
        case app::HostStop::kNone:
          return {Ending::kCompleted};
      }
      break;
    case host::StopReason::kTimeLimit:
      // A recording asked to stop at a time is complete there.
      if (options.recordPath && options.timeLimitGiven) return {Ending::kCompleted};
      Say("stopped: " + machine.stopMessage());
      return {Ending::kTimeLimit};
    case host::StopReason::kHang:
      Say("the machine hung: " + machine.stopMessage());
      return {Ending::kHang};
    case host::StopReason::kInputEnded:
      Say("stopped: the keyboard input ended");
      return {Ending::kFailed};
    case host::StopReason::kRunning:
      break;
  }
  return {Ending::kFailed};
}

void RunProgram() {
  ZorvaMain();
}

// The data file that the program could not use: where the host looked and why the open failed,
// or how much of the file there is when it is too short for its blocks.
void SayWhyTheDataFileFailed(host::Machine& machine) {
  const auto& failed = machine.dos().lastFailedOpen();
  if (failed && strcasecmp(failed->name.c_str(), datafile::kName) == 0) {
    Say("cannot open the data file " + failed->path.string() + ": " + failed->reason);
    return;
  }
  const auto path = app::DataFilePath(machine.config().dosDirectory);
  std::error_code ec;
  const uintmax_t size = path ? std::filesystem::file_size(*path, ec) : 0;
  if (!path || ec || size >= datafile::kMinimumSize) return;
  Say("the data file " + std::filesystem::absolute(*path, ec).lexically_normal().string() +
      " is too short: " + std::to_string(size) + " bytes, a complete one has " +
      std::to_string(datafile::kMinimumSize));
}

// Whether the program will only print its usage text: its first switch is a question mark, as
// the program reads its command tail.
bool AsksForUsage(const std::string& tail) {
  const size_t first = tail.find_first_not_of(' ');
  return first != std::string::npos && first + 1 < tail.size() &&
         (tail[first] == '-' || tail[first] == '/') && tail[first + 1] == '?';
}

// Whether the program will stop at its data file: there is none, or it is too short for its
// blocks.
bool DataFileUnusable(const host::MachineConfig& config) {
  const auto data = app::DataFilePath(config.dosDirectory);
  std::error_code sizeUnknown;
  return !data || std::filesystem::file_size(*data, sizeUnknown) < datafile::kMinimumSize ||
         sizeUnknown;
}

// The show on the emulated PC, from power-on to the program's end or the front end's stop.
Exit RunShow(const app::Options& requested) {
  const host::MachineConfig config = MachineConfigFor(requested);
  app::Options options = requested;
  const bool dataFileUnusable = DataFileUnusable(config);
  if (!options.headless) {
    if (const auto why = app::Window::WhyNoDisplay()) {
      // Over SSH, "zorva -?" and a missing data file say what they say on the terminal.
      if (AsksForUsage(options.commandTail) || dataFileUnusable) {
        options.headless = true;
      } else {
        Say("no window can open: " + *why +
            ". --headless runs the show without a window, --record=show.mp4 records it into a "
            "video.");
        return {Ending::kFailed};
      }
    }
  }
  if (!TakeDataFileText(config.dosDirectory)) return {Ending::kFailed};
  // Outputs are made only for a show that can start: without its data file, or with one too
  // short for its blocks, the program only says so, and nothing is written.
  const auto data = app::DataFilePath(config.dosDirectory);
  if (dataFileUnusable) {
    options.framesDirectory.reset();
    options.recordPath.reset();
    options.wavPath.reset();
  }
  std::string error;
  auto outputs = CreateOutputs(options, &error);
  if (!outputs) {
    Say(error);
    return {Ending::kFailed};
  }
  const app::TextScreen textScreen = TextScreenFor(options);
  std::optional<app::Icon> icon;
  if (data && !options.headless) icon = app::LogoIcon(*data);
  app::ShowHost show(options, textScreen, std::move(icon));
  host::Machine machine(config, show);
  app::KeyScript keys(options.codes, machine.keyboard());
  app::KeyboardFeed typing(machine.keyboard(), machine.clock());
  show.Attach(&machine, &keys, &typing);
  show.SetRecorder(outputs->recorder.get());
  machine.AttachTimed(&keys);
  machine.AttachTimed(&typing);
  app::EscapeAfterText escape(machine.keyboard());
  if (options.escapeAfterText) machine.AttachTimed(&escape);
  Sound sound = AttachSound(options, machine, show, std::move(outputs->wav));

  const int code = machine.Run(&RunProgram);
  if (machine.stopReason() == host::StopReason::kExited && code != 0) {
    SayWhyTheDataFileFailed(machine);
  }
  // Started from a launcher, a program that stops early (no data file) leaves its message on
  // the text screen; the window keeps it until a key, as a DOS prompt would.
  if (textScreen == app::TextScreen::kWindow && machine.stopReason() == host::StopReason::kExited &&
      code != 0) {
    show.HoldTextScreen(machine.vga().Scanout());
  }
  const bool written = FinishOutputs(machine, sound, outputs->recorder.get(), options);
  return EndingOf(machine, show, code, written, options);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = app::ParseOptions({argv + 1, argv + argc}, &error);
  if (!options) {
    Say(error);
    return app::ExitStatus({Ending::kBadOptions});
  }
  if (options->help) return Answer(app::UsageText());
  if (options->version) return Answer("zorva " ZORVA_VERSION "\n");
  if (options->listAudioDevices) return ListAudioDevices();
  app::InstallStopSignals();
  return app::ExitStatus(RunShow(*options));
}

// A PC with a Gravis Ultrasound plugged in (0x240, IRQ 5 unless told otherwise) and a data file
// in a directory of its own: runs the sound system's code on the emulated PC and keeps what the
// card puts out.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/gf1_attach.h"
#include "support/test_machine.h"

namespace testing_support {

struct SoundMachineSetup {
  std::vector<uint8_t> dataFile = {};
  host::Gf1Config card = {};
  bool withCard = true;
  // The largest free block once the program has shrunk itself (0 = the machine's own).
  uint32_t freeParagraphs = 0;
};

class SoundMachine {
 public:
  explicit SoundMachine(const std::vector<uint8_t>& dataFile = {}, host::Gf1Config card = {})
      : SoundMachine(SoundMachineSetup{dataFile, card}) {}
  explicit SoundMachine(const SoundMachineSetup& setup)
      : directory_(MakeDirectory()), test_(Config(directory_, setup.freeParagraphs)) {
    std::ofstream(directory_ / "zorva.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(setup.dataFile.data()),
               std::streamsize(setup.dataFile.size()));
    if (setup.withCard) {
      card_ = host::AttachGf1(test_.machine(), setup.card);
      card_->SetAudioSink([this](const int16_t* frames, size_t count, double rate) {
        audio_.insert(audio_.end(), frames, frames + 2 * count);
        rate_ = rate;
      });
    }
  }
  ~SoundMachine() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  host::Machine& machine() { return test_.machine(); }
  host::Gf1& card() { return *card_; }
  TestMachine& test() { return test_; }
  int Run(std::function<void()> body) { return test_.Run(std::move(body)); }

  // Everything the card has rendered up to now, as interleaved stereo frames.
  const std::vector<int16_t>& audio() {
    card_->RenderUntil(machine().Now());
    card_->Flush();
    return audio_;
  }
  double rate() const { return rate_; }
  void ClearAudio() {
    audio();
    audio_.clear();
  }

 private:
  static std::filesystem::path MakeDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorva-sound-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }
  static host::MachineConfig Config(const std::filesystem::path& directory, uint32_t free) {
    host::MachineConfig config;
    config.dosDirectory = directory;
    config.freeParagraphsAfterShrink = free;
    return config;
  }

  std::filesystem::path directory_;
  TestMachine test_;
  std::unique_ptr<host::Gf1> card_;
  std::vector<int16_t> audio_;
  double rate_ = 0;
};

}  // namespace testing_support

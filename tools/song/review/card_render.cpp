#include "tools/song/review/card_render.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/shared_state.h"

namespace review {
namespace {

class QuietHost : public host::MachineHost {
 public:
  void ConsoleOutput(std::string_view) override {}
  std::optional<uint8_t> WaitKey() override { return std::nullopt; }
};

}  // namespace

CardRender RenderOnCard(const std::vector<uint8_t>& module, double seconds) {
  CardRender out;
  std::string dir = (std::filesystem::temp_directory_path() / "zorva-song-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    out.error = "no temporary directory";
    return out;
  }
  std::ofstream(std::filesystem::path(dir) / "zorva.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
  {
    host::MachineConfig config;
    config.dosDirectory = dir;
    QuietHost quiet;
    host::Machine machine(config, quiet);
    std::unique_ptr<host::Gf1> card = host::AttachGf1(machine, {});
    card->SetAudioSink([&out](const int16_t* frames, size_t count, double rate) {
      out.stereo.insert(out.stereo.end(), frames, frames + 2 * count);
      out.rate = rate;
    });
    const host::Time end = static_cast<host::Time>(seconds * host::kSecond);
    machine.Run([&] {
      hw::DosResize(hw::ProgramSegmentPrefix().segment, program::kParagraphs);
      Driver.SoundEnabled = 1;
      Driver.GusPort = 0x240;
      Driver.GusIrq = 5;
      hw::DosOpenRead(datafile::kName, &DataFile);
      if (!SoundStart()) {
        out.error = "the song did not load";
        return;
      }
      const host::Time start = machine.Now();
      int order = -1, row = -1;
      while (machine.Now() < start + end) {
        hw::Halt();
        if (SongPosition.order != order || SongPosition.row != row) {
          out.positions.push_back({static_cast<double>(machine.Now() - start) / host::kSecond,
                                   SongPosition.order, SongPosition.row});
          row = SongPosition.row;
        }
        if (SongPosition.order != order) {
          order = SongPosition.order;
          card->RenderUntil(machine.Now());
          card->Flush();
          out.orders.push_back({out.stereo.size() / 2, order});
        }
      }
      SoundStop();
    });
    card->Flush();
  }
  std::filesystem::remove_all(dir);
  return out;
}

}  // namespace review

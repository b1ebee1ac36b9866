/*
 * Runs our player inside an emulated machine and records its output with timing marks. The module
 * is offered through a temporary DOS directory. The card's audio sink appends frames while the
 * lambda given to Run starts the song, watches SongPosition after each halt and stops the song
 * when the time is up. A failed folder or load ends the run with error set.
 */
#include "tools/song/review/card_render.h"

#include <memory>

#include "platform/host/gf1_attach.h"
#include "platform/host/machine.h"
#include "platform/host/song_folder.h"
#include "platform/hw.h"
#include "services/data_file.h"
#include "services/shared_constants.h"
#include "sound/gus.h"
#include "sound/shared_state.h"
#include "sound/song_on_card.h"

namespace review {

CardRender RenderOnCard(const std::vector<uint8_t>& module, double seconds) {
  CardRender out;
  const host::SongFolder folder(module.data(), module.size(), "zorva-song");
  if (!folder.made()) {
    out.error = "no temporary directory";
    return out;
  }
  {
    host::MachineConfig config;
    config.dosDirectory = folder.path();
    host::QuietHost quiet;
    host::Machine machine(config, quiet);
    std::unique_ptr<host::Gf1> card = host::AttachGf1(machine, {});
    card->SetAudioSink([&out](const int16_t* frames, size_t count, double rate) {
      out.stereo.insert(out.stereo.end(), frames, frames + 2 * count);
      out.rate = rate;
    });
    const host::Time end = static_cast<host::Time>(seconds * host::kSecond);
    machine.Run([&] {
      PrepareSound();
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
          // order is left alone here because the next test still needs the old value.
          row = SongPosition.row;
        }
        if (SongPosition.order != order) {
          order = SongPosition.order;
          // The card may lag behind the machine's clock, so it is brought up to now and flushed
          // first; otherwise the mark would point at too early a frame.
          card->RenderUntil(machine.Now());
          card->Flush();
          out.orders.push_back({out.stereo.size() / 2, order});
        }
      }
      SoundStop();
    });
    card->Flush();
  }
  return out;
}

}  // namespace review

// The song on our own player and the emulated Gravis Ultrasound: it loads, it never clips at
// full GlobalVolume, its level stays even, and it reaches the show's song waits when the walk
// of the song says it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "song/the_song.h"
#include "sound/module.h"
#include "support/sound_machine.h"
#include "support/sound_program.h"
#include "tools/s3m/writer.h"
#include "tools/song/review/card_render.h"
#include "tools/song/show_sync.h"
#include "tools/song/song.h"
#include "tools/song/timing.h"

namespace {

using song_test::ShowFrames;
using song_test::Song;
using song_test::SongBytes;

TEST(SongOnTheCard, LoadsIntoOurLoader) {
  testing_support::SoundMachine m(SongBytes());
  m.Run([] { ASSERT_TRUE(testing_support::LoadSongWithoutTimer()); });
  EXPECT_EQ(Module.ChannelCount, Song().EnabledChannels());
  // Every sample back to back from card address 0, in the card's signed form.
  uint32_t address = 0;
  for (const s3m::Instrument& ins : Song().instruments) {
    for (size_t i = 0; i < ins.data.size(); ++i)
      ASSERT_EQ(m.card().memory()[address + i], ins.data[i] ^ 0x80) << ins.name << " byte " << i;
    address += static_cast<uint32_t>(ins.data.size());
  }
  EXPECT_LT(address, 256u * 1024);  // the smallest card holds it
}

double Db(double v) {
  return 20 * std::log10(std::max(v, 1e-9));
}

TEST(SongOnTheCard, NeverClipsAndKeepsItsLevelFromOrderToOrder) {
  // One pass of the intro and the main section.
  double seconds = 0;
  for (const song::RowStart& r : song::WalkSong(Song(), 64 * 64))
    if (r.order == static_cast<int>(Song().orders.size()) - 1 && r.row == 63) {
      seconds = r.seconds + 1;
      break;
    }
  const review::CardRender r = review::RenderOnCard(SongBytes(), seconds);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.rate, 44100);
  std::map<int, std::pair<double, size_t>> energy;  // per order: sum of squares, samples
  int peak = 0;
  for (size_t k = 0; k < r.orders.size(); ++k) {
    const size_t to = k + 1 < r.orders.size() ? 2 * r.orders[k + 1].frame : r.stereo.size();
    for (size_t i = 2 * r.orders[k].frame; i < to; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(r.stereo[i])));
      energy[r.orders[k].order].first += (r.stereo[i] / 32768.0) * (r.stereo[i] / 32768.0);
      ++energy[r.orders[k].order].second;
    }
  }
  // Headroom: the loudest sample stays a decibel below full scale, so nothing is clipped.
  EXPECT_LT(Db(peak / 32768.0), -1.0);
  ASSERT_EQ(energy.size(), Song().orders.size());
  std::vector<double> rms;
  for (const auto& [order, e] : energy) rms.push_back(Db(std::sqrt(e.first / e.second)));
  std::vector<double> main(rms.begin() + 3, rms.end());
  std::sort(main.begin(), main.end());
  const double median = main[main.size() / 2];
  for (size_t o = 0; o < rms.size(); ++o) {
    // The main section within 2 dB of its median; the intro may start softer, by 4 dB at most.
    EXPECT_LE(rms[o], median + 2) << "order " << o;
    EXPECT_GE(rms[o], median - (o < 3 ? 4 : 2)) << "order " << o;
  }
  RecordProperty("peak_dbfs", std::to_string(Db(peak / 32768.0)));
  RecordProperty("median_rms_dbfs", std::to_string(median));
}

TEST(SongOnTheCard, ReachesTheSongWaitsWhenTheWalkSaysItDoes) {
  const std::vector<song::SyncEvent> events = song::PlanSync(Song(), ShowFrames());
  const review::CardRender r = review::RenderOnCard(SongBytes(), events.back().eventAt + 1);
  ASSERT_EQ(r.error, "");
  for (const song::SyncEvent& e : events) {
    auto reached = std::find_if(r.positions.begin(), r.positions.end(), [&](const auto& p) {
      return p.order >= e.order && p.row >= e.row;
    });
    ASSERT_NE(reached, r.positions.end()) << e.scene;
    EXPECT_EQ(reached->order, e.playedOrder) << e.scene;
    EXPECT_EQ(reached->row, e.playedRow + 1) << e.scene;
    // The walk counts from the first tick, which comes one timer period after the start.
    EXPECT_NEAR(reached->seconds - song::TickSeconds(125), e.eventAt, 0.002) << e.scene;
  }
}

}  // namespace

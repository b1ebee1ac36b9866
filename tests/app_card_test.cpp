// The native program's sound card follows the sound menu: it sits at the port the answer names,
// so every answer gives the song; pinned with --gus-port, it stays there, and an answer that
// names another port gives a silent show and one word on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

// The samples of a WAV file that are not silence.
size_t SoundingSamples(const std::filesystem::path& wav) {
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  size_t sounding = 0;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) sounding += bytes[i] != 0 || bytes[i + 1] != 0;
  return sounding;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CardPort, FollowsTheMenuUnlessPinned) {
  if (!std::filesystem::exists(ZORVA_BUILT_DATA_FILE)) GTEST_SKIP() << "no built data file";
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  struct Case {
    const char* menu;  // card, port, IRQ
    const char* pin;
    bool sounds;
  };
  const Case cases[] = {
      {"123", "", true},  // 220h
      {"173", "", true},  // 270h
      {"116", "", true},  // 210h, IRQ 12
      {"123", "--gus-port=0x220", true},
      {"123", "--gus-port=0x240", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + c.pin);
    testing_support::TempDir dir;
    const auto wav = dir.path() / "show.wav", err = dir.path() / "err";
    const std::string command =
        std::string(binary) + " --headless --time-limit=4s --dir=" +
        std::filesystem::path(ZORVA_BUILT_DATA_FILE).parent_path().string() + " --menu=" + c.menu +
        " " + c.pin + " --wav=" + wav.string() + " >/dev/null 2>" + err.string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 124);  // the time limit: the show went on either way
    std::ifstream in(err);
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(SoundingSamples(wav) > 0, c.sounds);
    EXPECT_EQ(Count(said, "no card answered at port 220h"), c.sounds ? 0u : 1u) << said;
  }
}

}  // namespace

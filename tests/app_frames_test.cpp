// Frames written as PNG files by the native program: the folder is made when it is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(FramesOption, MakesTheFolderAndWritesTheChosenFrames) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  testing_support::TempDir dir;
  const auto frames = dir.path() / "not" / "yet";
  const std::string command =
      std::string(binary) + " --headless --no-gus --menu=2 --dir=" + dir.path().string() +
      " --frames-dir=" + frames.string() + " --frames=5,7 --time-limit=1s >/dev/null 2>&1";
  dir.Write("zorva.dat", std::vector<uint8_t>(377401, 0));
  const int status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(status), 124);  // stopped by the time limit
  EXPECT_TRUE(std::filesystem::exists(frames / "frame-000005.png"));
  EXPECT_TRUE(std::filesystem::exists(frames / "frame-000007.png"));
  EXPECT_FALSE(std::filesystem::exists(frames / "frame-000006.png"));
}

TEST(FramesOption, AFolderThatCannotBeMadeIsAnError) {
  const char* binary = std::getenv("ZORVA_BINARY");
  ASSERT_NE(binary, nullptr);
  testing_support::TempDir dir;
  dir.Write("file", {1});
  const std::string command = std::string(binary) + " --headless --menu=2 --frames-dir=" +
                              (dir.path() / "file" / "frames").string() + " >/dev/null 2>&1";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
}

}  // namespace

// The whole show, headless, on damaged copies of the built data file: cut at every block boundary
// and one byte either side (the module's own parts too), with random bytes changed in each block,
// and empty. Every run must end by itself, normally or with the loader's message, without
// hanging the machine, without writing outside the program's memory, and (under the sanitizers)
// without reading or writing outside a buffer of the host. Each case needs a fresh process (the
// system's globals start only once), as ctest gives it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "control/entry.h"
#include "fuzz_pc.h"
#include "services/data_file.h"
#include "support/temp_dir.h"

namespace {

// Where a damage is done: a block of the data file, or a part of the module inside the first.
enum class Place {
  kModuleHeader,     // the 96-byte header
  kOrderList,        // the orders
  kParapointers,     // the instrument and pattern parapointers
  kFirstInstrument,  // the first instrument's 80-byte header
  kFirstPattern,     // the first pattern's packed data
  kFirstSample,      // the first sample's bytes
  kModuleEnd,        // the end of everything the module points at
  kRevealPicture,
  kFont,
  kQuarterPictures,
  kZoomPicture,
  kCurtainPicture,
  kTopBand,
  kBottomBand,
  kEndPicture,
  kFileEnd,
};

constexpr const char* kPlaceNames[] = {
    "ModuleHeader", "OrderList",  "Parapointers", "FirstInstrument", "FirstPattern", "FirstSample",
    "ModuleEnd",    "Reveal",     "Font",         "Quarters",        "Zoom",         "Curtain",
    "TopBand",      "BottomBand", "EndPicture",   "FileEnd"};

bool InModule(Place p) {
  return p <= Place::kModuleEnd;
}

struct Block {
  size_t first;
  size_t end;
};

uint16_t Word(const std::vector<uint8_t>& b, size_t at) {
  return at + 1 < b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

// The extent of a place in the undamaged file.
Block Locate(Place place, const std::vector<uint8_t>& file) {
  const size_t orders = Word(file, 0x20), instruments = Word(file, 0x22),
               patterns = Word(file, 0x24);
  const size_t pointers = 96 + orders;
  const size_t instrument = size_t(Word(file, pointers)) * 16;
  const size_t pattern = size_t(Word(file, pointers + 2 * instruments)) * 16;
  const size_t sample = size_t(Word(file, instrument + 0x0E)) * 16;
  switch (place) {
    case Place::kModuleHeader:
      return {0, 96};
    case Place::kOrderList:
      return {96, pointers};
    case Place::kParapointers:
      return {pointers, pointers + 2 * (instruments + patterns)};
    case Place::kFirstInstrument:
      return {instrument, instrument + 80};
    case Place::kFirstPattern:
      return {pattern, pattern + 2 + Word(file, pattern)};
    case Place::kFirstSample:
      return {sample, sample + Word(file, instrument + 0x10)};
    case Place::kModuleEnd: {
      size_t end = 0;
      for (size_t i = 0; i < instruments; ++i) {
        const size_t header = size_t(Word(file, pointers + 2 * i)) * 16;
        end = std::max(end, size_t(Word(file, header + 0x0E)) * 16 + Word(file, header + 0x10));
      }
      for (size_t p = 0; p < patterns; ++p) {
        const size_t at = size_t(Word(file, pointers + 2 * (instruments + p))) * 16;
        end = std::max(end, at + 2 + Word(file, at));
      }
      return {end, end};
    }
    case Place::kRevealPicture:
      return {datafile::kRevealPicture, datafile::kFont};
    case Place::kFont:
      return {datafile::kFont, datafile::kQuarterPictures};
    case Place::kQuarterPictures:
      return {datafile::kQuarterPictures, datafile::kZoomPicture};
    case Place::kZoomPicture:
      return {datafile::kZoomPicture, datafile::kCurtainPicture};
    case Place::kCurtainPicture:
      return {datafile::kCurtainPicture, datafile::kTopBand};
    case Place::kTopBand:
      return {datafile::kTopBand, datafile::kBottomBand};
    case Place::kBottomBand:
      return {datafile::kBottomBand, datafile::kEndPicture};
    case Place::kEndPicture:
      return {datafile::kEndPicture, datafile::kMinimumSize};
    case Place::kFileEnd:
      return {datafile::kMinimumSize, datafile::kMinimumSize};
  }
  return {0, 0};
}

enum class Damage { kEmpty, kCut, kFewBytes, kManyBytes };

struct Case {
  Damage damage;
  Place place;
  int shift;  // a cut one byte before (-1), at (0) or after (+1) the place's start
  bool sound;
};

std::string Name(const Case& c) {
  std::string name;
  switch (c.damage) {
    case Damage::kEmpty:
      name = "Empty";
      break;
    case Damage::kCut:
      name = std::string("CutAt") + kPlaceNames[int(c.place)] +
             (c.shift < 0   ? "Minus1"
              : c.shift > 0 ? "Plus1"
                            : "");
      break;
    case Damage::kFewBytes:
      name = std::string("FewBytesOf") + kPlaceNames[int(c.place)];
      break;
    case Damage::kManyBytes:
      name = std::string("ManyBytesOf") + kPlaceNames[int(c.place)];
      break;
  }
  return name + (c.sound ? "WithSound" : "");
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << Name(c);
}

std::vector<Case> Cases() {
  std::vector<Case> cases = {{Damage::kEmpty, Place::kFileEnd, 0, false},
                             {Damage::kEmpty, Place::kFileEnd, 0, true}};
  for (int p = 0; p <= int(Place::kFileEnd); ++p) {
    const Place place = Place(p);
    // The module only matters with sound; the pictures are the same either way.
    for (int shift : {-1, 0, 1}) {
      if (place == Place::kModuleHeader && shift < 0) continue;
      cases.push_back({Damage::kCut, place, shift, InModule(place)});
    }
    if (place == Place::kModuleEnd || place == Place::kFileEnd) continue;
    cases.push_back({Damage::kFewBytes, place, 0, InModule(place)});
    cases.push_back({Damage::kManyBytes, place, 0, InModule(place) || p % 2 == 0});
  }
  return cases;
}

std::vector<uint8_t> Damaged(const Case& c, std::vector<uint8_t> file, uint32_t seed) {
  const Block block = Locate(c.place, file);
  switch (c.damage) {
    case Damage::kEmpty:
      return {};
    case Damage::kCut: {
      const size_t at = size_t(std::max<long>(0, long(block.first) + c.shift));
      file.resize(at, 0x5A);  // a cut past the end is a file one byte longer
      return file;
    }
    case Damage::kFewBytes:
    case Damage::kManyBytes: {
      std::mt19937 random(seed);
      const size_t size = block.end - block.first;
      const size_t count = c.damage == Damage::kFewBytes ? 8 : std::max<size_t>(size / 32, 1);
      for (size_t i = 0; i < count && size != 0; ++i) {
        const size_t at = block.first + random() % size;
        file[at] = uint8_t(file[at] ^ (1 + random() % 255));
      }
      return file;
    }
  }
  return file;
}

// The same bytes on every build and machine: each case's random changes follow from its name.
uint32_t Seed(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ uint8_t(c)) * 16777619u;
  return hash;
}

std::optional<std::vector<uint8_t>> BuiltDataFile() {
  std::ifstream in(ZORVA_BUILT_DATA_FILE, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), {}};
}

class DamagedDataFile : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedDataFile, TheShowEndsByItselfInsideItsMemory) {
  const auto file = BuiltDataFile();
  if (!file) GTEST_SKIP() << "no built data file at " << ZORVA_BUILT_DATA_FILE;
  const Case& c = GetParam();
  const std::vector<uint8_t> damaged = Damaged(c, *file, Seed(Name(c)));

  fuzz::BeginInput();
  fuzz::WriteDataFile(damaged.data(), damaged.size());
  fuzz::Pc pc(fuzz::WholeShow(c.sound, 31 * host::kSecond));
  const fuzz::Pc::Result result = pc.Run([] { ZorvaMain(); });

  EXPECT_EQ(result.reason, host::StopReason::kExited) << "stopped: " << pc.machine().stopMessage();
  // A file too short for its blocks is refused at once, before the menu, as a missing one is.
  // Otherwise the loader's message is the only one a damaged file can give.
  const std::string kLoadFailed = "Erreur lors du chargement du fichier ...\n\r";
  if (damaged.size() < datafile::kMinimumSize) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.console, "Data file not found...");
  } else if (result.exitCode != 0) {
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.console.ends_with(kLoadFailed)) << result.console;
  }
  EXPECT_EQ(result.strayWrites, 0u) << result.strayReport;
}

INSTANTIATE_TEST_SUITE_P(Show, DamagedDataFile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return Name(info.param); });

// A zorva.dat that is missing or no file at all is not opened, as DOS opens files only: a pipe
// (which would wait for a writer for ever), a directory, a device.
struct NotAFile {
  const char* name;
  std::function<bool(const std::filesystem::path&)> make;
  const char* reason = "not a regular file";
};

void PrintTo(const NotAFile& n, std::ostream* os) {
  *os << n.name;
}

class NotAFileTest : public ::testing::TestWithParam<NotAFile> {};

TEST_P(NotAFileTest, IsNotFound) {
  if (GetParam().name == std::string("Unreadable") && geteuid() == 0) {
    GTEST_SKIP() << "root reads every file";
  }
  testing_support::TempDir dir;
  ASSERT_TRUE(GetParam().make(dir.path() / "zorva.dat"));
  hostile::ChildProcess zorva({ZORVA_NATIVE_BINARY, "--dir=" + dir.path().string(), "--headless",
                               "--menu=2", "--time-limit=60s"},
                              hostile::ChildProcess::OnPipes());
  const auto code = zorva.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 1);
  // The program's message, then the native program's word on where it looked and why that
  // failed. (A sanitizer build may say something of its own on standard error first.)
  const std::string said = "Data file not found...zorva: cannot open the data file " +
                           (dir.path() / "zorva.dat").string() + ": " + GetParam().reason + "\n";
  EXPECT_TRUE(zorva.output().ends_with(said)) << zorva.output();
}

const NotAFile kNotFiles[] = {
    {"Missing", [](const auto&) { return true; }, "No such file or directory"},
    {"Unreadable",
     [](const auto& p) {
       std::ofstream(p) << "x";
       return chmod(p.c_str(), 0) == 0;
     },
     "Permission denied"},
    {"APipe", [](const auto& p) { return mkfifo(p.c_str(), 0600) == 0; }},
    {"ADirectory", [](const auto& p) { return std::filesystem::create_directory(p); }},
    {"ADevice",
     [](const auto& p) {
       std::error_code e;
       std::filesystem::create_symlink("/dev/zero", p, e);
       return !e;
     }},
};

INSTANTIATE_TEST_SUITE_P(DataFile, NotAFileTest, ::testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A data file that opens but is shorter than its blocks: the same message and exit code as a
// missing one, the native program's word on how long it is, and no output written.
class TooShortDataFile : public ::testing::TestWithParam<uint32_t> {};

TEST_P(TooShortDataFile, IsRefusedWithItsLength) {
  testing_support::TempDir dir;
  const std::filesystem::path path = dir.path() / "ZORVA.DAT";  // any case, as DOS opens it
  std::ofstream(path, std::ios::binary) << std::string(GetParam(), '\0');
  hostile::ChildProcess zorva(
      {ZORVA_NATIVE_BINARY, "--dir=" + dir.path().string(), "--headless", "--menu=2",
       "--time-limit=60s", "--frames-dir=" + (dir.path() / "frames").string(),
       "--wav=" + (dir.path() / "show.wav").string()},
      hostile::ChildProcess::OnPipes());
  const auto code = zorva.WaitForExit(std::chrono::seconds(20));
  ASSERT_TRUE(code.has_value()) << "still running";
  EXPECT_EQ(*code, 1);
  const std::string said = "Data file not found...zorva: the data file " + path.string() +
                           " is too short: " + std::to_string(GetParam()) +
                           " bytes, a complete one has 377401\n";
  EXPECT_TRUE(zorva.output().ends_with(said)) << zorva.output();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "frames"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "show.wav"));
}

INSTANTIATE_TEST_SUITE_P(DataFile, TooShortDataFile,
                         ::testing::Values(0u, datafile::kMinimumSize - 1));

}  // namespace

/*
 * Sets up a DOSBox run in the work folder and brings it to the point where the sound menu has been
 * answered. The program and its data are copied to a folder mounted as C:, a configuration is
 * written that starts the program by itself, and xdotool then finds the window, focuses it and
 * types the answers. The order matters: files before the process, focus before the keys. A failed
 * copy, start or focus sets the error text and returns nothing.
 */
#include "bench/dosbox.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace bench {

namespace {

// The drive's path is quoted so that one with spaces still mounts.
std::string Configuration(const std::filesystem::path& drive, int cycles) {
  return "[sdl]\nfullscreen=false\noutput=surface\n"
         "[dosbox]\nmachine=vgaonly\nmemsize=16\n"
         "[render]\nframeskip=0\naspect=false\nscaler=none\n"
         "[cpu]\ncore=normal\ncputype=auto\ncycles=fixed " +
         std::to_string(cycles) +
         "\n[mixer]\nnosound=false\n"
         "[gus]\ngus=true\ngusbase=240\ngusirq=5\ngusdma=3\nultradir=C:\\ULTRASND\n"
         "[sblaster]\nsbtype=none\n[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
         "[midi]\nmpu401=none\nmididevice=none\n[joystick]\njoysticktype=none\n"
         "[serial]\nserial1=disabled\nserial2=disabled\n"
         "[autoexec]\nmount c \"" +
         drive.string() + "\"\nc:\nZORVA\n";
}

bool Xdotool(const std::string& display, const std::vector<std::string>& args) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  return RunToEnd(command, {"DISPLAY=" + display}).status == 0;
}

}  // namespace

std::optional<DosboxShow> StartDosboxShow(const std::string& com, const std::string& data,
                                          const std::string& display, int cycles,
                                          const std::string& work, std::string* error) {
  namespace fs = std::filesystem;
  const fs::path folder(work), drive = folder / "c", home = folder / "home";
  std::error_code ec;
  fs::create_directories(drive, ec);
  fs::create_directories(home, ec);
  fs::copy_file(com, drive / "ZORVA.COM", fs::copy_options::overwrite_existing, ec);
  // A successful copy clears ec, so a folder that could not be made shows up only as a failed
  // copy. After a first failure the second copy is skipped, which keeps the first error.
  if (!ec) fs::copy_file(data, drive / "ZORVA.DAT", fs::copy_options::overwrite_existing, ec);
  if (ec) {
    *error = "cannot copy ZORVA.COM and zorva.dat: " + ec.message();
    return std::nullopt;
  }
  // The temporary stream closes at the end of the statement, so the text is written out before
  // DOSBox starts.
  std::ofstream(folder / "dosbox.conf") << Configuration(drive, cycles);
  auto dosbox =
      Child::Start({"dosbox", "-conf", (folder / "dosbox.conf").string(), "-noconsole", "-exit"},
                   {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "HOME=" + home.string()},
                   (folder / "dosbox.log").string());
  if (!dosbox) {
    *error = "cannot start dosbox";
    return std::nullopt;
  }
  // No window manager: the keys go to the window that holds the focus. The program waits in the
  // BIOS for its keys, which DOSBox keeps until it reads them.
  const std::string window = (folder / "window").string();
  bool found = false;
  // At most 100 searches with 100 ms between them: some 10 s plus the time xdotool itself takes.
  for (int i = 0; i < 100 && !found; ++i) {
    found = RunToEnd({"xdotool", "search", "--onlyvisible", "--class", "dosbox"},
                     {"DISPLAY=" + display}, window)
                .status == 0;
    if (!found) usleep(100000);
  }
  std::string id;
  // The search prints one window id per line; the first is used.
  std::getline(std::ifstream(window), id);
  if (!found || id.empty() || !Xdotool(display, {"windowfocus", "--sync", id})) {
    *error = "the DOSBox window did not appear";
    return std::nullopt;
  }
  usleep(1500000);  // DOSBox starts the program
  for (const char* key : {"1", "4", "3"}) {
    Xdotool(display, {"key", key});
    usleep(200000);
  }
  return DosboxShow{std::move(*dosbox), Now()};
}

}  // namespace bench

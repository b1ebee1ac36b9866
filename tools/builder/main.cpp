// zorva-build: turns a content folder into the show, checking every limit on the way.
//
//   zorva-build --content=DIR --out=OUT      OUT/zorva.dat and OUT/ZORVA.COM: both programs
//                                            show this content (zorva --dir=OUT, or ZORVA.COM
//                                            in OUT)
//   zorva-build --content=DIR --data-file=F  the data file alone (what the build makes)
//   zorva-build --content=DIR --check        the checks alone
//   zorva-build --content=DIR --writer-text=F  the text as C++ data for the programs' build
//
// and with any of them --preview=DIR (the pictures as the show draws them, the contact sheet, the
// writer's pages), --quantize and --dither (pictures with more colours than their palette has),
// --com=FILE (the ZORVA.COM to copy; by default the installed one or the build's own).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scenes/writer_text.h"
#include "tools/builder/build_folder.h"
#include "tools/builder/com_program.h"
#include "tools/builder/preview.h"
#include "tools/builder/shown_content.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: zorva-build --content=DIR (--out=DIR | --data-file=FILE | --check | "
    "--writer-text=FILE)\n"
    "                   [--preview=DIR] [--quantize] [--dither[=0..1]] [--com=ZORVA.COM]\n";

struct Options {
  std::string content, out, dataFile, writerText, preview, com;
  bool check = false, quantize = false;
  double dither = 0;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name, std::string* out) {
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) != 0) return false;
      *out = arg.substr(prefix.size());
      return !out->empty();
    };
    std::string dither;
    if (value("--content", &o.content) || value("--out", &o.out) ||
        value("--data-file", &o.dataFile) || value("--writer-text", &o.writerText) ||
        value("--preview", &o.preview) || value("--com", &o.com)) {
      continue;
    }
    if (arg == "--check") {
      o.check = true;
    } else if (arg == "--quantize") {
      o.quantize = true;
    } else if (arg == "--dither") {
      o.dither = 1;
    } else if (value("--dither", &dither)) {
      char* end = nullptr;
      o.dither = std::strtod(dither.c_str(), &end);
      if (*end != 0 || !(o.dither >= 0 && o.dither <= 1)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  const int modes = !o.out.empty() + !o.dataFile.empty() + o.check + !o.writerText.empty();
  if (o.content.empty() || modes != 1) return std::nullopt;
  return o;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "zorva-build: %s\n", message.c_str());
  return 1;
}

// The text as the initialiser of the programs' constant table.
bool WriteWriterText(const std::string& path, const std::vector<uint8_t>& text) {
  std::string out = "// Made by zorva-build from invitation.txt: " + std::to_string(text.size()) +
                    " of " + std::to_string(kWriterTextBytes) + " bytes.\n";
  for (size_t i = 0; i < text.size(); ++i) {
    out += std::to_string(text[i]) + (i % 16 == 15 || i + 1 == text.size() ? ",\n" : ", ");
  }
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  return WriteBytes(path, std::vector<uint8_t>(out.begin(), out.end()));
}

// The ZORVA.COM to copy: the one named, else the installed one beside this program
// (PREFIX/bin/zorva-build, PREFIX/share/zorva/ZORVA.COM), else the one this build made.
std::string ProgramToCopy(const std::string& named) {
  if (!named.empty()) return named;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = self.parent_path().parent_path() / "share" / "zorva" / "ZORVA.COM";
    if (fs::exists(installed, ec)) return installed;
  }
#ifdef ZORVA_BUILT_COM
  if (fs::exists(ZORVA_BUILT_COM, ec)) return ZORVA_BUILT_COM;
#endif
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const Options& o = *options;
  // Messages name the file in the content folder; the folder goes in front.
  auto report = [&](const builder::FolderBuild& b) {
    for (const std::string& n : b.notes) std::printf("%s/%s\n", o.content.c_str(), n.c_str());
    for (const std::string& p : b.problems) {
      std::fprintf(stderr, "%s/%s\n", o.content.c_str(), p.c_str());
    }
    return b.problems.empty();
  };

  if (!o.writerText.empty()) {
    const builder::FolderBuild b = builder::ReadText(o.content);
    if (!report(b)) return 1;
    if (!WriteWriterText(o.writerText, b.content.text)) return Fail("cannot write " + o.writerText);
    return 0;
  }

  // Quantised pictures are written where the person will look: beside the output.
  const fs::path outDir = !o.out.empty()        ? fs::path(o.out)
                          : !o.dataFile.empty() ? fs::path(o.dataFile).parent_path()
                                                : fs::path(o.preview);
  builder::PictureChoices choices;
  choices.quantize = o.quantize;
  choices.dither = o.dither;
  if (!o.check || !o.preview.empty()) choices.shownDir = (outDir / "quantised").string();
  const builder::FolderBuild b = builder::BuildFolder(o.content, choices);
  if (!report(b)) return 1;

  std::vector<uint8_t> program;
  std::string programPath, error;
  if (!o.out.empty()) {
    programPath = ProgramToCopy(o.com);
    std::vector<uint8_t> original;
    if (programPath.empty()) return Fail("no ZORVA.COM to copy: name one with --com=FILE");
    if (!ReadBytes(programPath, &original)) return Fail("cannot read " + programPath);
    auto with = builder::ProgramWithText(original, b.content.text, &error);
    if (!with) return Fail(programPath + ": " + error);
    program = std::move(*with);
  }
  std::printf("%s", b.report.c_str());
  if (!o.out.empty()) {
    std::error_code ec;
    fs::create_directories(o.out, ec);
    const std::string data = o.out + "/zorva.dat", com = o.out + "/ZORVA.COM";
    if (!WriteBytes(data, b.dataFile)) return Fail("cannot write " + data);
    if (!WriteBytes(com, program)) return Fail("cannot write " + com);
    std::printf("wrote %s and %s (a copy of %s)\n", data.c_str(), com.c_str(), programPath.c_str());
  }
  if (!o.dataFile.empty() && !WriteBytes(o.dataFile, b.dataFile)) {
    return Fail("cannot write " + o.dataFile);
  }
  if (!o.preview.empty()) {
    std::error_code ec;
    fs::create_directories(o.preview, ec);
    if (!builder::WritePreviews(builder::ReadShownContent(b.blocks), b.invitation->pages, o.preview,
                                &error)) {
      return Fail(error);
    }
  }
  return 0;
}

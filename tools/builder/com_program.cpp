/*
 * Finds the invitation text in the last kWriterTextBytes bytes of a program image and replaces it
 * in a copy. ProgramText both extracts the text and serves ProgramWithText as the test that the
 * image has such a room at all.
 */
#include "tools/builder/com_program.h"

#include <algorithm>

#include "scenes/writer_text.h"
#include "services/text_trailer.h"

namespace builder {

std::optional<std::vector<uint8_t>> ProgramText(const std::vector<uint8_t>& program) {
  if (program.size() < kWriterTextBytes) return std::nullopt;
  const auto room = program.end() - kWriterTextBytes;
  const auto end = std::find(room, program.end(), uint8_t(254));
  // The end test must come first, since end + 1 is only valid when a marker was found. A single
  // nonzero byte behind the marker means these bytes are something else.
  if (end == program.end() ||
      !std::all_of(end + 1, program.end(), [](uint8_t b) { return b == 0; })) {
    return std::nullopt;
  }
  // The marker itself belongs to the text, hence end + 1.
  std::vector<uint8_t> text(room, end + 1);
  if (!text_trailer::IsWriterText(text.data(), text.size(), kWriterTextBytes)) return std::nullopt;
  return text;
}

std::optional<std::vector<uint8_t>> ProgramWithText(const std::vector<uint8_t>& program,
                                                    const std::vector<uint8_t>& text,
                                                    std::string* error) {
  if (!ProgramText(program)) {
    *error = "its last " + std::to_string(kWriterTextBytes) +
             " bytes are not the room of an invitation text: use the ZORVA.COM built from the "
             "same sources as this zorva-build";
    return std::nullopt;
  }
  if (!text_trailer::IsWriterText(text.data(), text.size(), kWriterTextBytes)) {
    *error = "the text does not fit its room of " + std::to_string(kWriterTextBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<uint8_t> out = program;
  const auto room = out.end() - kWriterTextBytes;
  // Clearing the whole room first removes the tail of a longer old text, so the copy passes
  // ProgramText again.
  std::fill(room, out.end(), uint8_t(0));
  std::copy(text.begin(), text.end(), room);
  return out;
}

}  // namespace builder

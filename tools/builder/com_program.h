// ZORVA.COM with another invitation. The program's link puts the text at the end of the image
// (platform/dos/zorva_com.ld): its last kWriterTextBytes bytes are the text and the zeros after
// its end marker. A copy with those bytes rewritten shows the other invitation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace builder {

// The program with text in its room, or nothing with the reason when the program's last bytes
// are not a text room (a program of another build, or no ZORVA.COM at all).
std::optional<std::vector<uint8_t>> ProgramWithText(const std::vector<uint8_t>& program,
                                                    const std::vector<uint8_t>& text,
                                                    std::string* error);

// The text in the program's room, up to its end marker.
std::optional<std::vector<uint8_t>> ProgramText(const std::vector<uint8_t>& program);

}  // namespace builder

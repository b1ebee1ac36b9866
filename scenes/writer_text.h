// The invitation that the writer types: pages of lines of character codes 32 to 122, each line
// ended by 0, each page by 255, the whole text by 254; after the 254 the room is filled with 0.
// The build makes it from the content folder's invitation.txt. It is constant data with a fixed
// room in each program: ZORVA.COM keeps it as the last kWriterTextBytes bytes of its image, where
// zorva-build writes another invitation into a copy of the program; the native program points
// WriterText at the copy that such a data file carries, before the program starts.
#pragma once

#include <stdint.h>

inline constexpr uint16_t kWriterTextBytes = 2331;

// The program's own text, as the build made it.
extern const uint8_t BuiltInWriterText[kWriterTextBytes];

// The text the writer types: the program's own, or another that a front end gives the program
// before it runs (the system's reset points it back at the program's own).
extern const uint8_t* WriterText;

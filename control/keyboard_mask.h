// The keyboard interrupt (master line 1): masked for the whole show, so that the BIOS takes no
// keys and the show reads scan codes from the controller itself.
#pragma once

void MaskKeyboardInterrupt();
void UnmaskKeyboardInterrupt();

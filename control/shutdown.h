// The two ways out of the show.
#pragma once

// Esc in the main scene: the scene fades out while it moves, the end picture follows, then the
// restore entry.
[[noreturn]] void ShutdownFadeOut();
// Everything else: the sound card's interrupt back and the card silent, text mode, the keyboard
// interrupt unmasked, exit code 0.
[[noreturn]] void ShutdownRestore();

// The two ways out of the show, for every layer. The program control's shutdown
// (control/shutdown.cpp) stands behind them; they are declared here, below the subsystems, so that
// a subsystem that cannot go on (DOS refuses a buffer that the start-up check made room for)
// leaves as the program control would, without reaching up to it.
#pragma once

// Esc in the main scene: the scene fades out while it moves, the end picture follows, then the
// restore entry.
[[noreturn]] void ShutdownFadeOut();
// Everything else: the sound card's interrupt back and the card silent, text mode, the keyboard
// interrupt unmasked, exit code 0.
[[noreturn]] void ShutdownRestore();

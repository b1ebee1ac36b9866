// The system code's globals between the inputs of one fuzzing process. libFuzzer runs millions of
// inputs in one process, but the system code keeps its state in globals that start from their
// constant initial values once, at program start. In the fuzz build every writable global of the
// system library lies in two sections of its own (isolate_state.sh moves them there), so a target
// can keep them as they are at start and put every one of them back before each input: each input
// then runs as the first run of a fresh program, whatever globals the system gains later.
#pragma once

namespace fuzz {

// True when the system's globals lie in their own sections (the fuzz build).
bool SystemStateIsolated();
// Keeps the globals as they are now; call once, before the first input.
void SaveSystemState();
// Puts back what SaveSystemState kept. Without the isolated sections only the first input of a
// process can have fresh globals: a second one aborts.
void RestoreSystemState();

}  // namespace fuzz

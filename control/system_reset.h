// The whole system's state back to its start values: the program as it is just loaded, before
// its first instruction. The DOS program never needs this (its loader gives it fresh data every
// time); on the emulated PC, where one process runs the program again and again (tests, fuzzing),
// it is what makes every run the first.
#pragma once

void ResetSystemState();

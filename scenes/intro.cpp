/*
 * Defines the one state object the intro scenes share.
 */
#include "scenes/intro.h"

// Constant-initialised, so its start values hold before any code runs.
constinit IntroState Intro;

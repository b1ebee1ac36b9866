// The show: the scenes in their fixed order, timed to the song or to frame counts.
#pragma once

[[noreturn]] void RunShow();

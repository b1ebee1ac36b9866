// The program's entry from DOS.
#pragma once

[[noreturn]] void ZorvaMain();

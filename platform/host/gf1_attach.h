// Plugs an emulated GF1 into the machine: its ports, its timers and its interrupt line.
#pragma once

#include <memory>

#include "platform/host/gf1.h"
#include "platform/host/machine.h"

namespace host {

std::unique_ptr<Gf1> AttachGf1(Machine& machine, Gf1Config config);

}  // namespace host

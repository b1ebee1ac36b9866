#include "platform/host/gf1_attach.h"

namespace host {

std::unique_ptr<Gf1> AttachGf1(Machine& machine, Gf1Config config) {
  auto card = std::make_unique<Gf1>(machine.clock(), machine, config);
  // The card decodes 2x0-2xF and 3x0-3x7.
  machine.AttachPorts(config.port, uint16_t(config.port + 0x0F), card.get());
  machine.AttachPorts(uint16_t(config.port + 0x100), uint16_t(config.port + 0x107), card.get());
  machine.AttachTimed(card.get());
  return card;
}

}  // namespace host

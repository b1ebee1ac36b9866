/*
 * Connects a GF1 card to the machine's ports, either at one fixed base or through a slot that
 * listens at every base the jumper allows. Unless pinned, the slot takes its base from the first
 * access that a card could decode, and keeps it from then on. Accesses at that base are translated
 * to the port the card was configured with, so the card itself never learns of the difference.
 */
#include "platform/host/gf1_attach.h"

namespace host {

namespace {
// The jumper's choices: 210h to 270h.
constexpr uint16_t kFirstBase = 0x210;
constexpr uint16_t kLastBase = 0x270;
constexpr uint16_t kHighPorts = 0x100;  // 3x0-3x7 lie this far above 2x0

// The base that a card would need to decode port, if any card could.
std::optional<uint16_t> BaseFor(uint16_t port) {
  uint16_t base = uint16_t(port & 0xFFF0);
  // Port 0x346 rounds down to 0x340 and comes out as base 0x240; 0x348 is refused, as the upper
  // range has only eight ports.
  if (port >= kFirstBase + kHighPorts) {
    if ((port & 0x0F) > 7) return std::nullopt;
    base = uint16_t(base - kHighPorts);
  }
  if (base < kFirstBase || base > kLastBase) return std::nullopt;
  return base;
}
}  // namespace

// The machine is handed a raw pointer, so the caller must keep the returned card alive as long as
// the machine may use it.
std::unique_ptr<Gf1> AttachGf1(Machine& machine, Gf1Config config) {
  auto card = std::make_unique<Gf1>(machine.clock(), machine, config);
  // The card decodes 2x0-2xF and 3x0-3x7.
  machine.AttachPorts(config.port, uint16_t(config.port + 0x0F), card.get());
  machine.AttachPorts(uint16_t(config.port + 0x100), uint16_t(config.port + 0x107), card.get());
  machine.AttachTimed(card.get());
  return card;
}

Gf1Slot::Gf1Slot(Machine& machine, Gf1Config config, bool pinned,
                 std::function<void(uint16_t port)> missed)
    : machine_(machine),
      card_(std::make_unique<Gf1>(machine.clock(), machine, config)),
      missed_(std::move(missed)) {
  if (pinned) base_ = config.port;
}

void Gf1Slot::Settle() {
  // With the base equal to the card's configured port no translation is needed, so the card is
  // attached there directly.
  if (!base_ || *base_ != card_->config().port) return;
  machine_.AttachPorts(*base_, uint16_t(*base_ + 0x0F), card_.get());
  machine_.AttachPorts(uint16_t(*base_ + kHighPorts), uint16_t(*base_ + kHighPorts + 7),
                       card_.get());
}

std::optional<uint16_t> Gf1Slot::OnTheCard(uint16_t port) {
  if (base_) {  // the card's own ports: 2x0-2xF and 3x0-3x7
    // A port below the base wraps to a large offset and fails both tests. With base 0x220 and a
    // card configured at 0x240, port 0x322 has offset 0x102 and becomes 0x342.
    const uint16_t offset = uint16_t(port - *base_);
    if (offset < 0x10 || uint16_t(offset - kHighPorts) < 8) {
      return uint16_t(card_->config().port + offset);
    }
  }
  const auto base = BaseFor(port);
  if (!base) return std::nullopt;
  if (!base_) {
    base_ = base;
    Settle();
  }
  if (*base != *base_) {
    // Only the first access at another base is reported, and the callback receives that base, not
    // the port accessed.
    if (!reported_ && missed_) missed_(*base);
    reported_ = true;
    return std::nullopt;
  }
  // Reached only by the access that has just chosen the base, which is therefore answered too.
  return uint16_t(port - *base_ + card_->config().port);
}

uint8_t Gf1Slot::In8(uint16_t port) {
  const auto at = OnTheCard(port);
  return at ? card_->In8(*at) : 0xFF;  // nothing drives the bus: it reads high
}

void Gf1Slot::Out8(uint16_t port, uint8_t value) {
  if (const auto at = OnTheCard(port)) card_->Out8(*at, value);
}

bool Gf1Slot::WriteMovesEvents(uint16_t port) const {
  if (!base_) return false;
  const uint16_t offset = uint16_t(port - *base_);
  if (offset >= 0x10 && uint16_t(offset - kHighPorts) >= 8) return false;
  return card_->WriteMovesEvents(uint16_t(card_->config().port + offset));
}

// The card's status ports at whichever base its jumper ends up at.
bool Gf1Slot::StatusMayChange(uint16_t port) const {
  // Needs no chosen base, and asking does not choose one.
  const auto base = BaseFor(port);
  return base && card_->StatusMayChange(uint16_t(port - *base + card_->config().port));
}

Time Gf1Slot::NextStatusChange(uint16_t port) {
  const auto base = BaseFor(port);
  if (!base || !base_ || *base != *base_) return kNever;
  return card_->NextStatusChange(uint16_t(port - *base_ + card_->config().port));
}

std::unique_ptr<Gf1Slot> PlugGf1(Machine& machine, Gf1Config config, bool pinned,
                                 std::function<void(uint16_t port)> missed) {
  auto slot = std::make_unique<Gf1Slot>(machine, config, pinned, std::move(missed));
  for (uint16_t base = kFirstBase; base <= kLastBase; base += 0x10) {
    machine.AttachPorts(base, uint16_t(base + 0x0F), slot.get());
    machine.AttachPorts(uint16_t(base + kHighPorts), uint16_t(base + kHighPorts + 7), slot.get());
  }
  machine.AttachTimed(&slot->card());
  // Does something here only for a pinned slot; otherwise the base is still open.
  slot->Settle();
  return slot;
}

}  // namespace host

// Plugs an emulated GF1 into the machine: its ports, its timers and its interrupt line.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/host/gf1.h"
#include "platform/host/machine.h"

namespace host {

// A card at config.port, as its jumper sets it.
std::unique_ptr<Gf1> AttachGf1(Machine& machine, Gf1Config config);

// The card in a slot that sees every port a GF1 can be jumpered to (2x0-2xF and 3x0-3x7 for x
// from 1 to 7). Unpinned, its jumper is set where the program first looks for it: the program
// detects nothing, so that is the port its sound menu's answer names. Pinned, it stays at
// config.port, and the first look at another card port is reported once through `missed`.
class Gf1Slot final : public PortDevice {
 public:
  Gf1Slot(Machine& machine, Gf1Config config, bool pinned,
          std::function<void(uint16_t port)> missed);
  Gf1& card() { return *card_; }
  // The card's base port; nothing while it waits for the program's first look.
  std::optional<uint16_t> port() const { return base_; }

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  Time NextStatusChange(uint16_t port) override;
  bool StatusMayChange(uint16_t port) const override;
  Time AccessCost() const override { return card_->AccessCost(); }
  bool ReadsMoveEvents() const override { return card_->ReadsMoveEvents(); }
  bool WriteMovesEvents(uint16_t port) const override;

 private:
  // The port as the card decodes it, or nothing when the card does not answer there.
  std::optional<uint16_t> OnTheCard(uint16_t port);
  // Once the jumper is where the card's own ports are, the bus takes those to the card itself.
  void Settle();
  friend std::unique_ptr<Gf1Slot> PlugGf1(Machine&, Gf1Config, bool, std::function<void(uint16_t)>);

  Machine& machine_;
  std::unique_ptr<Gf1> card_;
  std::optional<uint16_t> base_;
  std::function<void(uint16_t)> missed_;
  bool reported_ = false;
};

std::unique_ptr<Gf1Slot> PlugGf1(Machine& machine, Gf1Config config, bool pinned,
                                 std::function<void(uint16_t port)> missed);

}  // namespace host

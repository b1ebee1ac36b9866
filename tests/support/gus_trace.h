// Turns the accesses that a test tapped off the bus into a readable trace of what the program did
// to the card and the interrupt controllers:
//   "reg 4C=07"    8-bit register write        "reg 09=4E20"  16-bit register write
//   "reg 41?"      8-bit register read         "voice 3"      voice select
//   "delay"        seven reads of base + 0     "out 100=03"   other port writes (base-relative)
//   "in 006"       other port reads            "pic 21=B8", "pic 21?"  controller accesses
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/machine.h"

namespace testing_support {

inline std::vector<std::string> GusTrace(const std::vector<host::Machine::PortAccess>& accesses,
                                         uint16_t base) {
  std::vector<std::string> out;
  char text[32];
  for (size_t i = 0; i < accesses.size(); ++i) {
    const auto& a = accesses[i];
    if (a.port == 0x20 || a.port == 0x21 || a.port == 0xA0 || a.port == 0xA1) {
      if (a.write) {
        std::snprintf(text, sizeof text, "pic %02X=%02X", a.port, a.value);
      } else {
        std::snprintf(text, sizeof text, "pic %02X?", a.port);
      }
      out.push_back(text);
      continue;
    }
    const int offset = a.port - base;
    if (offset < 0 || offset > 0x10F) continue;
    if (!a.write && offset == 0) {
      size_t n = 0;
      while (i + n < accesses.size() && !accesses[i + n].write && accesses[i + n].port == base) {
        ++n;
      }
      if (n >= 7) {
        out.push_back("delay");
        i += 6;
        continue;
      }
    }
    if (a.write && offset == 0x103 && i + 1 < accesses.size()) {
      const auto& next = accesses[i + 1];
      if (next.port == base + 0x105 || next.port == base + 0x104) {
        if (next.write && next.wide) {
          std::snprintf(text, sizeof text, "reg %02X=%04X", a.value, next.value);
        } else if (next.write) {
          std::snprintf(text, sizeof text, "reg %02X=%02X", a.value, next.value);
        } else {
          std::snprintf(text, sizeof text, "reg %02X?", a.value);
        }
        out.push_back(text);
        ++i;
        continue;
      }
    }
    if (a.write && offset == 0x102) {
      std::snprintf(text, sizeof text, "voice %d", a.value);
    } else if (a.write) {
      std::snprintf(text, sizeof text, "out %03X=%02X", offset, a.value);
    } else {
      std::snprintf(text, sizeof text, "in %03X", offset);
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace testing_support

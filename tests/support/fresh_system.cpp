// Every test starts with the system's state as the program is loaded, whatever the tests before
// it in the same process did: the tests may run in one process, in any order.
#include <gtest/gtest.h>

#include "control/system_reset.h"

namespace {

class FreshSystem : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { ResetSystemState(); }
};

const bool kRegistered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshSystem);
  return true;
}();

}  // namespace

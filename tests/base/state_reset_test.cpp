// The state reset registry: start values applied at once, early resets
// first, each function once.
#include <string>

#include <gtest/gtest.h>

#include "base/state_reset.h"

namespace folix {
namespace {

std::string trail;
int counter = -1;

void ResetCounter() {
  counter = 0;
  trail += "c";
}
void EarlyReset() { trail += "e"; }

TEST(StateReset, StartStateAppliesTheStartValuesAtOnceAndOnEveryReset) {
  counter = -1;
  trail.clear();
  EXPECT_TRUE(StartState(ResetCounter));
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(RegisterEarlyStateReset(EarlyReset));
  EXPECT_TRUE(RegisterStateReset(ResetCounter));  // already there: runs once
  counter = 5;
  trail.clear();
  ResetAllState();
  EXPECT_EQ(counter, 0);
  // The early reset ran before every other one, each exactly once.
  ASSERT_FALSE(trail.empty());
  EXPECT_EQ(trail.front(), 'e');
  EXPECT_EQ(trail, "ec");
}

}  // namespace
}  // namespace folix

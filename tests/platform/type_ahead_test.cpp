// The keyboard's type-ahead of 15 keys.
#include "platform/type_ahead.h"

#include <gtest/gtest.h>

#include <string>

namespace folix {
namespace {

// Every byte the buffer gives, in order.
std::string Drain(TypeAheadBuffer& b) {
  std::string out;
  for (int byte = b.TakeByte(); byte >= 0; byte = b.TakeByte()) out.push_back(static_cast<char>(byte));
  return out;
}

TEST(TypeAheadTest, KeepsFifteenKeysAndReportsTheRestDropped) {
  struct Case {
    std::string pushed;
    int dropped;
    std::string kept;
  };
  const std::string f1("\0;", 2);  // F1: 0 and scan code 59
  const Case cases[] = {
      {"abc", 0, "abc"},
      {"ABCDEFGHIJKLMNO", 0, "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMNOP", 1, "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMNOPQRST", 5, "ABCDEFGHIJKLMNO"},
      // An extended key takes one place: fifteen F1 keys are 30 bytes.
      {[&] { std::string s; for (int i = 0; i < 16; ++i) s += f1; return s; }(), 1,
       [&] { std::string s; for (int i = 0; i < 15; ++i) s += f1; return s; }()},
      // A 0 at the very end stands alone.
      {std::string("x\0", 2), 0, std::string("x\0", 2)},
  };
  for (const Case& c : cases) {
    TypeAheadBuffer b;
    EXPECT_EQ(b.Push(c.pushed), c.dropped) << c.pushed;
    EXPECT_EQ(Drain(b), c.kept) << c.pushed;
    EXPECT_FALSE(b.HasByte());
  }
}

TEST(TypeAheadTest, AKeyReadFreesItsPlaceAndLaterPushesFillUp) {
  TypeAheadBuffer b;
  EXPECT_EQ(b.Push(std::string("\0;", 2) + "ABCDEFGHIJKLMN"), 0);  // F1 + 14
  EXPECT_EQ(b.Keys(), 15);
  EXPECT_EQ(b.Push("x"), 1);
  EXPECT_EQ(b.TakeByte(), 0);  // F1's first byte: its place is free
  EXPECT_EQ(b.Keys(), 14);
  EXPECT_EQ(b.Push("yz"), 1);
  EXPECT_EQ(Drain(b), ";ABCDEFGHIJKLMNy");
}

TEST(TypeAheadTest, ClearForgetsEverything) {
  TypeAheadBuffer b;
  b.Push(std::string("\0H", 2) + "ab");
  EXPECT_EQ(b.TakeByte(), 0);
  b.Clear();
  EXPECT_FALSE(b.HasByte());
  EXPECT_EQ(b.Keys(), 0);
  EXPECT_EQ(b.TakeByte(), -1);
  EXPECT_EQ(b.Push("q"), 0);
  EXPECT_EQ(Drain(b), "q");
}

}  // namespace
}  // namespace folix

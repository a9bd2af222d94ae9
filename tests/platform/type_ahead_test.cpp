// The keyboard's type-ahead.
#include "platform/type_ahead.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace folix {
namespace {

// Every byte the buffer gives, in order.
std::string Drain(TypeAheadBuffer& b) {
  std::string out;
  for (int byte = b.TakeByte(); byte >= 0; byte = b.TakeByte()) out.push_back(static_cast<char>(byte));
  return out;
}

// `n` keys of letters A-Z in turn.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + i % 26));
  return s;
}

// `n` copies of `key`.
std::string Times(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

TEST(TypeAheadTest, KeepsAPasteOfFourThousandKeysAndReportsTheRestDropped) {
  constexpr int kFull = TypeAheadBuffer::kCapacity;
  static_assert(kFull >= 4096);
  struct Case {
    std::string pushed;
    int dropped;
    std::string kept;
  };
  const std::string f1("\0;", 2);  // F1: 0 and scan code 59
  const Case cases[] = {
      {"abc", 0, "abc"},
      // A client pasted from mail: far more than the PC's 15 keys.
      {"Bartholomew Featherstonehaugh and Daughters Ltd\r12 High St\r", 0,
       "Bartholomew Featherstonehaugh and Daughters Ltd\r12 High St\r"},
      {Letters(kFull), 0, Letters(kFull)},
      {Letters(kFull + 1), 1, Letters(kFull)},
      {Letters(kFull + 5), 5, Letters(kFull)},
      // An extended key takes one place: kFull F1 keys are twice the bytes.
      {Times(f1, kFull + 1), 1, Times(f1, kFull)},
      // A 0 at the very end stands alone.
      {std::string("x\0", 2), 0, std::string("x\0", 2)},
  };
  for (const Case& c : cases) {
    TypeAheadBuffer b;
    EXPECT_EQ(b.Push(c.pushed), c.dropped) << c.pushed.size();
    EXPECT_EQ(Drain(b), c.kept) << c.pushed.size();
    EXPECT_FALSE(b.HasByte());
  }
}

TEST(TypeAheadTest, AKeyReadFreesItsPlaceAndLaterPushesFillUp) {
  constexpr int kFull = TypeAheadBuffer::kCapacity;
  TypeAheadBuffer b;
  EXPECT_EQ(b.Push(std::string("\0;", 2) + Letters(kFull - 1)), 0);  // F1 + the rest
  EXPECT_EQ(b.Keys(), kFull);
  EXPECT_EQ(b.Push("x"), 1);
  EXPECT_EQ(b.TakeByte(), 0);  // F1's first byte: its place is free
  EXPECT_EQ(b.Keys(), kFull - 1);
  EXPECT_EQ(b.Push("yz"), 1);
  EXPECT_EQ(Drain(b), ";" + Letters(kFull - 1) + "y");
}

// A character with no code page 437 form comes as 0, 1 and its code point:
// one key of two bytes, the code point kept aside.
TEST(TypeAheadTest, AnUncodedKeyKeepsItsCharacterAside) {
  TypeAheadBuffer b;
  EXPECT_EQ(b.LastUncoded(), 0u);
  const std::string oslash("\0\x01\x00\x00\xD8", 5), grin("\0\x01\x01\xF6\x00", 5);
  EXPECT_EQ(b.Push(oslash + "s" + grin), 0);
  EXPECT_EQ(b.Keys(), 3);
  EXPECT_EQ(b.TakeByte(), 0);
  EXPECT_EQ(b.TakeByte(), 1);
  EXPECT_EQ(b.LastUncoded(), 0xD8u);
  EXPECT_EQ(b.TakeByte(), 's');
  EXPECT_EQ(b.TakeByte(), 0);
  EXPECT_EQ(b.TakeByte(), 1);
  EXPECT_EQ(b.LastUncoded(), 0x1F600u);
  EXPECT_FALSE(b.HasByte());
  // Without its three bytes (cut off) it is a plain extended key.
  EXPECT_EQ(b.Push(std::string("\0\x01", 2) + "ab"), 0);
  EXPECT_EQ(b.Keys(), 3);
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

// A paste takes one place, its mark; its text waits beside it in order,
// is lost with the mark when there is no room, and goes with Clear.
TEST(TypeAheadTest, APastesTextWaitsBesideItsMarkOrIsLostWithIt) {
  TypeAheadBuffer b;
  const std::string mark{'\0', static_cast<char>(keys::kPasteMark)};
  EXPECT_EQ(b.Push("a"), 0);
  EXPECT_EQ(b.PushPaste("first"), 0);
  EXPECT_EQ(b.PushPaste("second"), 0);
  EXPECT_EQ(b.Keys(), 3);
  EXPECT_EQ(Drain(b), "a" + mark + mark);
  std::string text;
  ASSERT_TRUE(b.TakePaste(&text));
  EXPECT_EQ(text, "first");
  ASSERT_TRUE(b.TakePaste(&text));
  EXPECT_EQ(text, "second");
  EXPECT_FALSE(b.TakePaste(&text));

  EXPECT_EQ(b.Push(Letters(TypeAheadBuffer::kCapacity)), 0);
  EXPECT_EQ(b.PushPaste("no room"), 1);
  EXPECT_EQ(Drain(b), Letters(TypeAheadBuffer::kCapacity));
  EXPECT_FALSE(b.TakePaste(&text));

  EXPECT_EQ(b.PushPaste("dropped"), 0);
  b.Clear();
  EXPECT_FALSE(b.TakePaste(&text));
  EXPECT_FALSE(b.HasByte());
}

}  // namespace
}  // namespace folix

// Key scripts.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace folix {
namespace {

using Kind = ScriptStep::Kind;

// The bytes of a script made only of keys.
std::vector<int> Bytes(std::string_view script) {
  std::vector<int> out;
  for (const ScriptStep& s : ParseKeyScript(script)) {
    // EXPECT, because ASSERT cannot return from a function with a result; a step of another kind
    // fails the test, but its value still joins the list.
    EXPECT_EQ(s.kind, Kind::kByte);
    out.push_back(static_cast<int>(s.value));
  }
  return out;
}

TEST(KeyScriptTest, NamesGiveThePcKeyBytes) {
  struct Case {
    const char* script;
    std::vector<int> bytes;
  };
  // A key without a character gives two steps, 0 and then its scan code, so <F1> is {0, 59}. Names
  // match in either case, and a UTF-8 pair such as C3 A9 becomes the one byte 0x82.
  const Case cases[] = {
      {"ab1", {'a', 'b', '1'}},
      {"<Enter><Esc><Bksp><Ctrl-U><Tab>", {13, 27, 8, 127, 9}},
      {"<F1>", {0, 59}},
      {"<Up><Down><Left><Right>", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"<Home><End><PgUp><PgDn>", {0, 71, 0, 79, 0, 73, 0, 81}},
      {"<Ins><Del>", {0, 82, 0, 83}},
      {"<Ctrl-Left><Ctrl-Right><Ctrl-Home><Ctrl-End>", {0, 115, 0, 116, 0, 119, 0, 117}},
      {"<enter><ESC><f1>", {13, 27, 0, 59}},
      {"<lt>x<gt>", {'<', 'x', '>'}},
      {"<byte 200><byte 0x1f>", {200, 31}},
      {"C\xC3\xB4t\xC3\xA9", {0x43, 0x93, 0x74, 0x82}},
      {"\x1b\r", {27, 13}},
      {"<U+41><u+00DF><U+2554>", {'A', 0xE1, 0xC9}},  // A, sharp s, a double corner
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.script), c.bytes) << c.script;
}

TEST(KeyScriptTest, EventsAndWaits) {
  const auto steps = ParseKeyScript("<Ctrl-C><SIGTERM><SIGHUP><wait 2000><snap><snap menu open>");
  // ASSERT, since the lines below index the vector.
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0].kind, Kind::kBreak);
  EXPECT_EQ(steps[1].kind, Kind::kTerminate);
  EXPECT_EQ(steps[2].kind, Kind::kTerminate);
  EXPECT_EQ(steps[3].kind, Kind::kWait);
  EXPECT_EQ(steps[3].value, 2000);
  EXPECT_EQ(steps[4].kind, Kind::kSnap);
  EXPECT_EQ(steps[4].label, "");
  EXPECT_EQ(steps[5].label, "menu open");
}

TEST(KeyScriptTest, KeysTypedAheadBecomeOneStep) {
  const auto steps = ParseKeyScript("a<Ahead>b<F1>c</ahead><wait 5>d");
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].kind, Kind::kByte);
  EXPECT_EQ(steps[1].kind, Kind::kAhead);
  // The label holds key bytes, not script text: F1 turns into 0 and 59, and 59 is ';'. The length
  // 4 is given because the zero byte would otherwise end the literal.
  EXPECT_EQ(steps[1].label, std::string("b\0;c", 4));
  EXPECT_EQ(steps[2].kind, Kind::kWait);
  EXPECT_EQ(steps[3].value, 'd');
}

// A character without a code page 437 form types what the terminal gives
// for it: the key kUncoded with its code point, typed ahead so that the
// platform keeps the code point.
TEST(KeyScriptTest, ACharacterWithoutACodePageFormIsTheUncodedKey) {
  // The bytes 0 and 1, then the code point in three bytes, high byte first: U+00D8 gives 00 00 D8.
  const std::string oslash("\0\x01\x00\x00\xD8", 5);
  auto steps = ParseKeyScript("a<U+D8>b");
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[1].kind, Kind::kAhead);
  EXPECT_EQ(steps[1].label, oslash);
  // Inside an ahead block the five bytes join the block's own label instead of making a step of
  // their own.
  steps = ParseKeyScript("<ahead>x<U+00D8></ahead>");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].label, "x" + oslash);
}

// Several cases sit just past a limit: 256 does not fit a byte, 110000 is one above the last
// Unicode code point, and D800 is a surrogate. A euro sign written raw is refused, although
// <U+D8>, also without a code page form, is accepted by its number.
TEST(KeyScriptTest, MistakesAreReported) {
  for (const char* bad : {"<Enter", "<Nope>", "<wait x>", "<wait -5>", "<byte 256>",
                          "\xE2\x82\xAC", "\xC3", "<ahead>ab", "ab</ahead>",
                          "<ahead></ahead>", "<ahead>a<ahead>b</ahead></ahead>",
                          "<ahead>a<wait 5>b</ahead>", "<ahead><snap></ahead>",
                          "<ahead><Ctrl-C></ahead>", "<U+>", "<U+110000>", "<U+D800>",
                          "<U+XYZ>"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace folix

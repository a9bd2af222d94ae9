// Code page 437 <-> Unicode and UTF-8.
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace folix {
namespace {

// These tests pin the code page table, its conversions to and from UTF-8, the scan for a run of
// printable ASCII, and the decoder that takes one UTF-8 character at a time. They share no state
// and can run in any order. The round trip and the one-to-one check go over all 256 bytes, but a
// table with two entries swapped would pass both, so fixed pairs of byte and character are checked
// as well.
TEST(Cp437Test, EveryByteRoundTripsThroughUnicodeAndUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(b));
    EXPECT_EQ(UnicodeToCp437(cp), b) << "byte " << b;
    all.push_back(static_cast<char>(b));
  }
  std::string back;
  ASSERT_TRUE(Utf8ToCp437(Cp437ToUtf8(all), &back));
  EXPECT_EQ(back, all);
}

TEST(Cp437Test, TheTableIsOneToOne) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(Cp437ToUnicode(static_cast<uint8_t>(b)));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437Test, PrintableAsciiRunStopsAtTheFirstOtherByteWhereverItLies) {
  // Every byte that ends a run (controls, DEL, the upper half) at every
  // place of texts longer and shorter than the words read at a time.
  const uint8_t enders[] = {0x00, 0x0C, 0x1F, 0x7F, 0x80, 0x81, 0xE1, 0xFF};
  // The lengths lie around 8 and its multiples: 17 is 16 and 1 more, 43 is 40 and 3 more, so a
  // scan by words also has a tail to get right.
  for (const size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{17}, size_t{43}}) {
    const std::string plain(length, 'a');
    EXPECT_EQ(PrintableAsciiRun(plain), length);
    for (size_t at = 0; at < length; ++at) {
      for (const uint8_t ender : enders) {
        std::string text = plain;
        text[at] = static_cast<char>(ender);
        EXPECT_EQ(PrintableAsciiRun(text), at) << "byte " << int{ender} << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_EQ(PrintableAsciiRun(""), 0u);
  EXPECT_EQ(PrintableAsciiRun(" ~ ~ ~ ~ ~ ~"), 12u);  // the ends of the printable range
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t cp;
  };
  const Case cases[] = {{0x01, 0x263A}, {0x0C, 0x2640}, {0x0D, 0x266A}, {0x1F, 0x25BC},
                        {0x41, 'A'},    {0x7F, 0x2302}, {0x82, 0x00E9}, {0x93, 0x00F4},
                        {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC9, 0x2554},
                        {0xCD, 0x2550}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF},
                        {0xFE, 0x25A0}, {0xFF, 0x00A0}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.byte), c.cp) << int(c.byte);
  // The glyph of byte 0 is a blank, though U+0020 belongs to byte 32 and the table is one-to-one;
  // the glyph is a separate answer from Cp437ToUnicode.
  EXPECT_EQ(Cp437Glyph(0), U' ');
  EXPECT_EQ(Cp437Glyph(0xC9), 0x2554u);
}

TEST(Cp437Test, TypedAccentsBecomeTheirBytes) {
  std::string out;
  ASSERT_TRUE(Utf8ToCp437("C\xC3\xB4t\xC3\xA9", &out));  // "Côté"
  EXPECT_EQ(out, "\x43\x93\x74\x82");
  // The way back takes more than the table gives: U+03B2 becomes 0xE1, which reads back as U+00DF.
  EXPECT_EQ(UnicodeToCp437(0x03B2), 0xE1);  // beta, a look-alike
}

TEST(Cp437Test, RefusesWhatHasNoForm) {
  std::string out;
  size_t bad = 99;
  EXPECT_FALSE(Utf8ToCp437("ab\xE2\x82\xAC" "c", &out, &bad));  // the euro sign
  // The place is counted in bytes of the input, and what was converted before it stays in the
  // output.
  EXPECT_EQ(bad, 2u);
  EXPECT_EQ(out, "ab");
  EXPECT_EQ(UnicodeToCp437(0x4E2D), -1);
}

TEST(Cp437Test, DecodeUtf8Steps) {
  struct Case {
    std::string in;
    Utf8Step step;
    char32_t cp;
    size_t used;
  };
  const Case cases[] = {
      {"A", Utf8Step::kChar, 'A', 1},
      {"\xC3\xA9", Utf8Step::kChar, 0xE9, 2},
      {"\xE2\x95\x94", Utf8Step::kChar, 0x2554, 3},
      {"\xF0\x9F\x98\x80", Utf8Step::kChar, 0x1F600, 4},
      {"\xC3", Utf8Step::kIncomplete, 0, 1},
      {"\xE2\x95", Utf8Step::kIncomplete, 0, 1},
      {"\xC0\x80", Utf8Step::kInvalid, 0, 1},      // overlong NUL
      {"\xE0\x80\x80", Utf8Step::kInvalid, 0, 1},  // overlong
      {"\xED\xA0\x80", Utf8Step::kInvalid, 0, 1},  // surrogate
      {"\xF4\x90\x80\x80", Utf8Step::kInvalid, 0, 1},  // past U+10FFFF
      {"\x80", Utf8Step::kInvalid, 0, 1},
      {"\xC3" "A", Utf8Step::kInvalid, 0, 1},
      {"\xFF", Utf8Step::kInvalid, 0, 1},
  };
  for (const Case& c : cases) {
    char32_t cp = 0;
    size_t used = 0;
    const Utf8Step step = DecodeUtf8(c.in, &cp, &used);
    EXPECT_EQ(step, c.step) << testing::PrintToString(c.in);
    EXPECT_EQ(used, c.used) << testing::PrintToString(c.in);
    // The cp of the other rows is only a filler, so nothing is checked about cp after a failed
    // step.
    if (step == Utf8Step::kChar) {
      EXPECT_EQ(cp, c.cp);
    }
  }
}

}  // namespace
}  // namespace folix

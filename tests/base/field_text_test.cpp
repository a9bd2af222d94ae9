// Text from outside as field text, and text from outside as a message
// shows it: the pictures of the control bytes, C1 controls, U+202E and
// letters in two parts.
#include "base/field_text.h"

#include <gtest/gtest.h>

#include <cctype>

#include "base/shown_text.h"

namespace folix {
namespace {

// Here UTF-8 from outside is turned into field text in code page bytes or refused with a fault,
// and the helpers that make text fit to show are checked beside it. The table of cases runs
// through one parameterised test, which compares the stored text only where no fault is expected.
// The later tests cover what the table can't carry: a NUL inside the text, the place of a fault,
// and the replacing of characters that the code page lacks.
struct FieldTextCase {
  const char* label;
  const char* utf8;
  FieldTextFault fault;
  const char* stored;  // the field text when there is no fault
};

class FieldTextFrom : public ::testing::TestWithParam<FieldTextCase> {};

TEST_P(FieldTextFrom, TakesCharactersFrom32UpAndComposesFirst) {
  const FieldTextCase& c = GetParam();
  std::string out;
  EXPECT_EQ(FieldTextFromUtf8(c.utf8, &out), c.fault);
  if (c.fault == FieldTextFault::kNone) {
    EXPECT_EQ(out, c.stored);
  }
}

// The pictures and the raw controls fail differently. U+2190 has a byte, 27, but it lies below 32,
// hence kControl; a raw ESC has no byte at all, since byte 27 stands for the arrow.
INSTANTIATE_TEST_SUITE_P(
    Hostile, FieldTextFrom,
    ::testing::Values(
        FieldTextCase{"plain", "Acme Ltd", FieldTextFault::kNone, "Acme Ltd"},
        FieldTextCase{"accented", "M\xC3\xBCller \xC3\x84rger", FieldTextFault::kNone,
                      "M\x81ller \x8Erger"},
        FieldTextCase{"combining acute", "Jose\xCC\x81", FieldTextFault::kNone, "Jos\x82"},
        FieldTextCase{"combining diaeresis on a capital", "A\xCC\x88pfel", FieldTextFault::kNone,
                      "\x8E" "pfel"},
        FieldTextCase{"angstrom sign", "\xE2\x84\xAB", FieldTextFault::kNone, "\x8F"},
        FieldTextCase{"ESC picture", "\xE2\x86\x90", FieldTextFault::kControl, ""},
        FieldTextCase{"BEL picture", "\xE2\x80\xA2", FieldTextFault::kControl, ""},
        FieldTextCase{"BS picture", "Evil\xE2\x97\x98", FieldTextFault::kControl, ""},
        FieldTextCase{"LF picture", "\xE2\x97\x99", FieldTextFault::kControl, ""},
        FieldTextCase{"CR picture", "\xE2\x99\xAA", FieldTextFault::kControl, ""},
        FieldTextCase{"DEL picture", "\xE2\x8C\x82", FieldTextFault::kControl, ""},
        FieldTextCase{"raw ESC", "\x1b[2J", FieldTextFault::kNoCodePageForm, ""},
        FieldTextCase{"C1 CSI", "\xC2\x9B" "2J", FieldTextFault::kNoCodePageForm, ""},
        FieldTextCase{"right-to-left override", "\xE2\x80\xAE" "abc", FieldTextFault::kNoCodePageForm, ""},
        FieldTextCase{"not UTF-8", "\xFF", FieldTextFault::kNotUtf8, ""}),
    [](const ::testing::TestParamInfo<FieldTextCase>& param_info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores here, so "C1 CSI" becomes "C1_CSI";
      // two labels must not become the same name.
      for (const char ch : std::string(param_info.param.label)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(FieldText, ANulInsideTheTextIsRefused) {
  std::string out;
  // The length is given because a plain literal would end at the NUL and pass as "a".
  EXPECT_EQ(FieldTextFromUtf8(std::string("a\0b", 3), &out), FieldTextFault::kNoCodePageForm);
}

TEST(FieldText, TheFaultNamesWhereInTheText) {
  std::string out;
  size_t bad = 0;
  EXPECT_EQ(FieldTextFromUtf8("Evil Inc\xE2\x97\x98" "Acme", &out, &bad), FieldTextFault::kControl);
  EXPECT_EQ(bad, 8u);
  EXPECT_EQ(out, "Evil Inc");
}

TEST(FieldText, TheNearestPcTextWhereTheCallerTakesIt) {
  std::string out, replaced;
  // Passing a string for the replaced characters is what allows replacing. The z and its mark are
  // composed first, so the list names the one letter U+017A, while U+00F3 has its own byte, 0xA2,
  // and isn't listed.
  EXPECT_EQ(FieldTextFromUtf8("\xC5\x81\xC3\xB3" "dz\xCC\x81 \xC2\xA7" "5", &out, nullptr, &replaced),
            FieldTextFault::kNone);
  EXPECT_EQ(out, "L\xA2" "dz S5");
  EXPECT_EQ(replaced, "\xC5\x81\xC5\xBA\xC2\xA7");
  EXPECT_EQ(FieldTextFromUtf8("\xC2\xA7", &out), FieldTextFault::kControl);  // its byte is 21
  EXPECT_EQ(FieldTextFromUtf8("\xE2\x86\x90", &out, nullptr, &replaced), FieldTextFault::kControl);
}

TEST(FieldText, ACharacterTakesTheMarksThatComeWithIt) {
  char32_t cp = 0;
  EXPECT_EQ(ComposedCharAt("e\xCC\x81x", &cp), 3u);
  EXPECT_EQ(cp, U'\u00E9');
  EXPECT_EQ(ComposedCharAt("ex", &cp), 1u);
  EXPECT_EQ(cp, U'e');
  // A mark without a composed form leaves it to the character alone.
  EXPECT_EQ(ComposedCharAt("q\xCC\x81", &cp), 1u);
  EXPECT_EQ(cp, U'q');
  // 0 means no whole character starts here, so a loop that steps by the result must stop on it.
  EXPECT_EQ(ComposedCharAt("\xC3", &cp), 0u);
}

TEST(FieldText, ShownBytesOfControls) {
  EXPECT_EQ(ShownByte(0), ' ');
  EXPECT_EQ(ShownByte(27), '?');
  EXPECT_EQ(ShownByte(127), '?');
  EXPECT_EQ(ShownByte(0x82), '\x82');
  EXPECT_EQ(ShownByte('A'), 'A');
}

struct QuoteCase {
  const char* in;
  const char* quoted;
};

// A name that shows comes back bare. Otherwise it is put in single quotes with its bad bytes
// escaped, in octal where there is no short form: E2 80 AE becomes \342\200\256.
TEST(ShownText, NamesThatDoNotShowAreQuotedAsLsDoes) {
  const QuoteCase cases[] = {
      {"clients.csv", "clients.csv"},
      {"M\xC3\xBCller.csv", "M\xC3\xBCller.csv"},
      {"\x1b]0;pwn\a\x1b[2J.csv", "'\\033]0;pwn\\a\\033[2J.csv'"},
      {"a\nb", "'a\\nb'"},
      {"evil\xE2\x80\xAE" "vsc.exe", "'evil\\342\\200\\256vsc.exe'"},
      {"C1\xC2\x9B", "'C1\\302\\233'"},
      {"it's\x07", "'it'\\''s\\a'"},
      {"bad\xFF", "'bad\\377'"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(QuotedName(c.in), c.quoted) << c.in;
  EXPECT_EQ(QuotedText("plain"), "'plain'");
}

TEST(ShownText, ShowableTextKeepsOnlyWhatShows) {
  // One question mark stands for a whole character, not for each of its bytes: the three bytes of
  // U+202E give one.
  EXPECT_EQ(ShowableText("ok \xC3\xA9 \x1b[2J \xE2\x80\xAE \xC2\x9B \xFF."), "ok \xC3\xA9 ?[2J ? ? ?.");
  EXPECT_FALSE(IsShowableChar(U'\u2028'));
  EXPECT_FALSE(IsShowableChar(U'\u200F'));
  EXPECT_TRUE(IsShowableChar(U'\u00A0'));
  EXPECT_TRUE(IsShowableChar(U'\u2190'));
}

}  // namespace
}  // namespace folix

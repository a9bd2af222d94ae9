// The literals of a digit mask typed into the field: each separator of each
// telephone field (and of a date and a list-format position) from every part
// of the value, at the start of a group and inside one. A separator moves
// the cursor forward only, so what was typed before it stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "input/field_editor.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "support/headless.h"

namespace folix {
namespace {

constexpr char kBusiness[] = "NNN-NNN-NNNN ex:NNNNN";
constexpr char kFaxOrHome[] = "NNN-NNN-NNNN";

struct SeparatorCase {
  const char* mask;
  const char* before;  // digits typed first
  char separator;
  int lands;           // the value position the next digit goes to
};

void PrintTo(const SeparatorCase& c, std::ostream* os) {
  *os << c.mask << " '" << c.before << "' then '" << c.separator << "'";
}

// The name of a case: its mask's kind, how many digits came first, the
// separator spelled out.
std::string CaseName(const ::testing::TestParamInfo<SeparatorCase>& info) {
  const SeparatorCase& c = info.param;
  std::string kind = c.mask == std::string(kBusiness)     ? "Business"
                     : c.mask == std::string(kFaxOrHome) ? "FaxOrHome"
                     : c.mask[4] == '/'                 ? "Date"
                                                         : "Position";
  std::string sep;
  switch (c.separator) {
    case '-': sep = "Dash"; break;
    case ' ': sep = "Blank"; break;
    case ':': sep = "Colon"; break;
    case '/': sep = "Slash"; break;
    case ',': sep = "Comma"; break;
    default: sep = std::string("Letter") + c.separator;
  }
  return kind + "After" + std::to_string(std::string(c.before).size()) + sep;
}

class FieldSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(FieldSeparatorTest, MovesForwardAndKeepsWhatWasTyped) {
  const SeparatorCase& c = GetParam();
  Headless h;
  ResetColorState();
  ResetScreenKitState();
  ErrorDelay = 0;
  DisplayOnly = ClearOnType = MustEnter = FindMode = EscPressed = false;
  const std::string mask = c.mask;
  size_t letters = 0;
  for (char m : mask) letters += IsMaskLetter(m) ? 1 : 0;
  h.Keys(std::string(c.before) + c.separator + "9<Enter>");
  std::string value;
  h.Run([&] { EditField(1, 5, "Field: ", mask, value); });

  std::string expected = c.before;
  expected.resize(static_cast<size_t>(c.lands - 1), ' ');
  expected += '9';
  expected.resize(letters, ' ');
  EXPECT_EQ(value, expected);
  EXPECT_TRUE(FieldAccepted);
  EXPECT_EQ(h.Bells(), 0) << h.RowText(25);  // a separator is never refused
}

const SeparatorCase kSeparatorCases[] = {
    // Business phone: area code 1-3, exchange 4-6, number 7-10, extension 11-15.
    {kBusiness, "4", '-', 4},
    {kBusiness, "416", '-', 4},
    {kBusiness, "4165", '-', 7},
    {kBusiness, "416555", '-', 7},
    {kBusiness, "4165551", '-', 11},  // the last part of the number: on to the extension
    {kBusiness, "416555123", '-', 11},
    {kBusiness, "4165551234", '-', 11},
    {kBusiness, "41655512341", '-', 12},  // in the extension it stays
    {kBusiness, "4", ' ', 11},
    {kBusiness, "4165", ' ', 11},
    {kBusiness, "4165551234", ' ', 11},
    {kBusiness, "41655512341", ' ', 12},
    {kBusiness, "4", 'e', 11},
    {kBusiness, "416555", 'e', 11},
    {kBusiness, "4165551234", 'e', 11},
    {kBusiness, "416555123412", 'e', 13},
    {kBusiness, "416", 'x', 11},
    {kBusiness, "4165551234", 'x', 11},
    {kBusiness, "4165551234123", 'x', 14},
    {kBusiness, "4", ':', 11},
    {kBusiness, "4165551", ':', 11},
    {kBusiness, "4165551234", ':', 11},
    {kBusiness, "41655512341234", ':', 15},
    // Fax and home phone: area code 1-3, exchange 4-6, number 7-10.
    {kFaxOrHome, "4", '-', 4},
    {kFaxOrHome, "416", '-', 4},
    {kFaxOrHome, "41655", '-', 7},
    {kFaxOrHome, "416555", '-', 7},
    {kFaxOrHome, "4165551", '-', 8},  // the last group: it stays
    {kFaxOrHome, "416555123", '-', 10},
    // A date and a list-format position follow the same rule.
    {"NNNN/NN/NN", "19", '/', 5},
    {"NNNN/NN/NN", "1992", '/', 5},
    {"NNNN/NN/NN", "19920", '/', 7},
    {"NNNN/NN/NN", "1992021", '/', 8},
    {"NN,NN", "1", ',', 3},
    {"NN,NN", "123", ',', 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldSeparatorTest, ::testing::ValuesIn(kSeparatorCases),
                         CaseName);

}  // namespace
}  // namespace folix

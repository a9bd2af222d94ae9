// The packed keys of the data file survey sort exactly as an index orders
// its keys: byte by byte as unsigned values, a key that is the start of
// another first, then by record number.
#include "store/database_survey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folix {
namespace {

TEST(SurveyEntryTest, PackedKeysSortAsTheIndexDoes) {
  const std::vector<std::string> keys = {
      "",        std::string(1, '\0'), std::string("A\0", 2), "    1", "    12",
      "   12",   "A",                  "AB",                  "ABC",   "ABCDEFGH",
      "ABCDEFGG", "B",                 "\x82TE",              "\xFF",  "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
      "SMITH",   "SMITH ",             "SMITH & ",            "20240115", "        ",
  };
  for (const std::string& a : keys) {
    for (const std::string& b : keys) {
      SCOPED_TRACE("'" + a + "' vs '" + b + "'");
      SurveyEntry ea = MakeSurveyEntry(a, 5);
      SurveyEntry eb = MakeSurveyEntry(b, 5);
      EXPECT_EQ(ea < eb, a < b);  // std::string compares bytes as unsigned
      EXPECT_EQ(ea == eb, a == b);
    }
  }
}

TEST(SurveyEntryTest, EqualKeysSortByRecordNumber) {
  EXPECT_LT(MakeSurveyEntry("SMITH   ", 3), MakeSurveyEntry("SMITH   ", 40000));
  EXPECT_LT(MakeSurveyEntry("SMITH   ", 40000), MakeSurveyEntry("SMYTH   ", 1));
}

}  // namespace
}  // namespace folix

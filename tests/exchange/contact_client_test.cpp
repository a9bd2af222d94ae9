// Notes wrapped over the remark lines at blanks.
#include "exchange/contact_client.h"

#include <gtest/gtest.h>

namespace folix {
namespace {

// Runs WrapWords over a table and compares whole lists of lines, so the breaks, their order and
// the dropped blanks are checked together.
TEST(WrapWordsTest, LinesBreakAtBlanksAndOnlyLongWordsAreCut) {
  const struct {
    const char* text;
    size_t width;
    // At width 9 "three four" would take 10, so each word stands alone.
    std::vector<std::string> lines;
  } cases[] = {
      {"closed on mondays", 56, {"closed on mondays"}},
      {"one two three four", 9, {"one two", "three", "four"}},
      {"  blanks   between  ", 20, {"blanks between"}},
      {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
      {"", 10, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWords(c.text, c.width), c.lines) << c.text;
}

}  // namespace
}  // namespace folix

// The one rule for database, backup and list file names.
#include "base/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace folix {
namespace {

// The characters and lengths a file name may have are pinned here. The first test collects every
// accepted byte in ascending order, so one more or one fewer fails it; the dot, slash, backslash
// and colon are not among them.
TEST(IsNameCharTest, LettersDigitsAndTheDosSignsOnly) {
  std::string taken;
  for (int ch = 0; ch < 256; ++ch) {
    if (IsNameChar(static_cast<uint8_t>(ch))) taken += static_cast<char>(ch);
  }
  EXPECT_EQ(taken,
            "!#$%&'()-0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz{}~");
}

TEST(IsPlainNameTest, OneToMaxNameCharacters) {
  struct Case { std::string name; size_t max; bool want; };
  // The limit itself is allowed: 8 characters pass, 9 fail.
  const Case cases[] = {
      {"CLIENTS", 8, true},  {"A", 8, true},          {"12345678", 8, true},
      {"123456789", 8, false}, {"", 8, false},        {"A B", 8, false},
      {"..", 8, false},      {"a/b", 8, false},       {"\x80" "1\x82", 8, false},
      {"Ç1é", 8, false},     {"LST", 3, true},        {"LSTX", 3, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainName(c.name, c.max), c.want) << c.name;
}

}  // namespace
}  // namespace folix

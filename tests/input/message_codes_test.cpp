// The message catalogue and its compile-time codes.
#include <set>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "input/message_codes.h"
#include "input/messages.h"

namespace folix {
namespace {

// What compiles as a code: three letters of the catalogue, either case.
static_assert(IsMessageCode("MUS"));
static_assert(IsMessageCode("drn"));
static_assert(!IsMessageCode("MustEnter"));  // once cut silently to "MUS"
static_assert(!IsMessageCode("XYZ"));
static_assert(!IsMessageCode("MU"));
static_assert(!IsMessageCode(""));
static_assert(std::is_constructible_v<MessageCode, const char (&)[4]>);
static_assert(!std::is_constructible_v<MessageCode, const char (&)[10]>);
static_assert(!std::is_constructible_v<MessageCode, const char*>);
static_assert(MessageCode("mod").Code() == "MOD");

TEST(MessageCodes, TheCatalogueHoldsThreeUpperCaseLettersOnceEach) {
  std::set<std::string> seen;
  for (const MessageEntry& entry : kMessageCodes) {
    const std::string code = entry.code;
    ASSERT_EQ(code.size(), 3u) << code;
    for (char c : code) EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
    EXPECT_TRUE(seen.insert(code).second) << code << " twice";
    EXPECT_FALSE(std::string(entry.text).empty()) << code;
  }
  EXPECT_EQ(static_cast<int>(seen.size()), kMessageCodeCount);
}

TEST(MessageCodes, ACodeShowsTheTextOfItsCatalogueEntry) {
  constexpr MessageCode code("ref");
  EXPECT_EQ(MessageText(code.Code()), "Reference number must be 1 to 65535!");
}

}  // namespace
}  // namespace folix

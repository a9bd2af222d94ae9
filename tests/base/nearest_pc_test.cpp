// The nearest PC letters an import writes for characters code page 437
// lacks.
#include "base/nearest_pc.h"

#include <gtest/gtest.h>

#include <string>

namespace folix {
namespace {

struct NearestCase {
  const char* utf8;
  const char* cp437;     // what is stored
  const char* replaced;  // what the warning names
};

TEST(NearestPcTest, LatinLettersBecomeTheirNearestPcLetters) {
  const NearestCase cases[] = {
      {"ul. Długa 5", "ul. Dluga 5", "ł"},
      {"Łódź", "L\xA2" "dz", "Łź"},           // ó is a PC letter and stays
      {"Győr, Szőke Űr", "Gy\x94r, Sz\x94ke \x9Ar", "őŰ"},  // double acute: the umlaut
      {"Čapek & Šťastný", "Capek & Stastny", "ČŠťý"},
      {"Şişli, Ğümüş", "Sisli, G\x81m\x81s", "ŞşĞ"},
      {"Żabka", "Zabka", "Ż"},
      {"Œuvre, Þór, STRAẞE", "OEuvre, Th\xA2r, STRASSE", "ŒÞẞ"},
      {"Nguyễn Thị Minh", "Nguyen Thi Minh", "ễị"},
      {"Ștefan Țară", "Stefan Tara", "ȘȚă"},
      {"“Best” – Foods…", "\"Best\" - Foods...", "“”–…"},
      {"€ 5", "EUR 5", "€"},
      {"Müller Straße", "M\x81ller Stra\xE1" "e", ""},  // all PC letters: nothing replaced
  };
  for (const NearestCase& c : cases) {
    std::string out;
    std::string replaced;
    EXPECT_TRUE(Utf8ToNearestCp437(c.utf8, &out, &replaced)) << c.utf8;
    EXPECT_EQ(out, c.cp437) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
}

TEST(NearestPcTest, AReplacedCharacterIsNamedOnce) {
  std::string out;
  std::string replaced;
  ASSERT_TRUE(Utf8ToNearestCp437("łąkał", &out, &replaced));
  EXPECT_EQ(out, "lakal");
  EXPECT_EQ(replaced, "łą");
}

TEST(NearestPcTest, OtherScriptsAndBrokenTextAreRefusedWithTheirPlace) {
  const struct {
    const char* utf8;
    size_t offset;
    const char* before;  // converted before the refusal
  } cases[] = {
      {"Москва", 0, ""},
      {"Tokyo 東京", 6, "Tokyo "},
      {"Ab\xFF", 2, "Ab"},
  };
  for (const auto& c : cases) {
    std::string out;
    size_t offset = 99;
    EXPECT_FALSE(Utf8ToNearestCp437(c.utf8, &out, nullptr, &offset)) << c.utf8;
    EXPECT_EQ(offset, c.offset) << c.utf8;
    EXPECT_EQ(out, c.before) << c.utf8;
  }
}

TEST(NearestPcTest, TheTableAnswersOnlyForWhatItKnows) {
  EXPECT_STREQ(NearestPcText(U'ł'), "l");
  EXPECT_STREQ(NearestPcText(U'Ø'), "O");
  EXPECT_EQ(NearestPcText(U'Ж'), nullptr);
  EXPECT_EQ(NearestPcText(U'a'), nullptr);
}

}  // namespace
}  // namespace folix

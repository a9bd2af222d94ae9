// The special search dialogue through the utility menu: matches in record
// order, continue and new, deleted records skipped, the end of the file,
// a search resumed later, and the position forgotten.
#include "utility/special_search.h"

#include <gtest/gtest.h>

#include <string>

#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "base/strings.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

class SpecialSearchTest : public UtilityTest {
 protected:
  // CLIENTS: 1 SMITH, 2 SMALL, 3 JOHNSON (deleted), 4 SONNY, 5 SMITHSON.
  void SetUp() override {
    CreateDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    const char* names[] = {"SMITH", "SMALL", "JOHNSON", "SONNY", "SMITHSON"};
    for (uint32_t i = 0; i < 5; ++i) {
      ClientRecord r = MakeClient(names[i], 100 + i);
      int32_t n = 0;
      ASSERT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
    }
    ASSERT_EQ(DeleteClient(CurrentDatabaseFiles(), 3, nullptr), StoreOutcome::kDone);
    CloseDatabaseFiles(CurrentDatabaseFiles());
    ResetDatabaseFilesState();
  }

  // The name shown in the entry form of a snapshot.
  std::string ShownName(const std::string& snap) const {
    return TrimRightChar(' ', RawRow(log_.Snap(snap), 4).substr(20, 56));
  }
};

TEST_F(SpecialSearchTest, MatchesComeInRecordOrderUntilTheEnd) {
  EXPECT_EQ(Run("56<snap form>sm<F1><snap m1>C<snap m2>c<snap m3><Enter><snap end>x<snap new>"
                "<Esc><snap menu><Esc>0"),
            0);
  const ScreenImage& form = log_.Snap("form");
  EXPECT_TRUE(form.Contains("Special Search Screen, enter search record:"));
  EXPECT_EQ(form.RowText(25).rfind("@ = Blank, ? = Non-blank, * = Any, F1 = start search, ESC = exit", 0), 0u);
  EXPECT_EQ(ShownName("m1"), "SMITH");
  EXPECT_EQ(log_.Snap("m1").RowText(25).rfind("(C)ontinue, (N)ew, ESC to exit? ", 0), 0u);
  EXPECT_EQ(ShownName("m2"), "SMALL");
  EXPECT_EQ(ShownName("m3"), "SMITHSON");  // Enter takes C
  EXPECT_EQ(log_.Snap("end").RowText(25), "No more records. Press any key to continue, ESC to exit...");
  EXPECT_TRUE(log_.Snap("new").Contains("Special Search Screen, enter search record:"));
  EXPECT_EQ(ShownName("new"), "");  // a new search record starts blank
  EXPECT_TRUE(log_.Snap("menu").Contains("Utility Menu for CLIENTS"));
}

TEST_F(SpecialSearchTest, DeletedRecordsAreNeverFound) {
  // *SON takes SONNY and SMITHSON; the deleted JOHNSON is skipped.
  EXPECT_EQ(Run("56*son<F1><snap m1>C<snap m2>C<snap end><Esc><Esc>0"), 0);
  EXPECT_EQ(ShownName("m1"), "SONNY");
  EXPECT_EQ(ShownName("m2"), "SMITHSON");
  EXPECT_EQ(log_.Snap("end").RowText(25), "No more records. Press any key to continue, ESC to exit...");
}

TEST_F(SpecialSearchTest, ABlankSearchRecordMatchesTheFirstRecordInUse) {
  EXPECT_EQ(Run("56<F1><snap m1><Esc><Esc>0"), 0);
  EXPECT_EQ(ShownName("m1"), "SMITH");
}

TEST_F(SpecialSearchTest, ALaterSearchContinuesWhereTheLastStopped) {
  // Esc after the first match; entering again offers to continue over the
  // previous search record, and C goes on after it. N starts afresh.
  EXPECT_EQ(Run("56sm<F1><Esc><snap menu>6<snap resumed>C<snap next><Esc>6N<snap new><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.Snap("menu").Contains("Utility Menu for CLIENTS"));
  EXPECT_EQ(ShownName("resumed"), "sm");
  EXPECT_EQ(log_.Snap("resumed").RowText(25).rfind("(C)ontinue, (N)ew, ESC to exit? ", 0), 0u);
  EXPECT_EQ(ShownName("next"), "SMALL");
  EXPECT_TRUE(log_.Snap("new").Contains("Special Search Screen, enter search record:"));
}

TEST_F(SpecialSearchTest, EscInTheFormOrOpeningADatabaseForgetsThePosition) {
  // Esc in the search form forgets the position: the next search asks for
  // a new search record at once. So does opening the database again
  // (restart, then the database chosen in the list).
  EXPECT_EQ(Run("56sm<F1><Esc>6N<Esc>6<snap forgot><Esc><Esc>"
                "56sm<F1><Esc><Esc>3U<Enter>56<snap reopened><Esc><Esc>0"),
            0);
  EXPECT_TRUE(log_.Snap("forgot").Contains("Special Search Screen, enter search record:"));
  EXPECT_TRUE(log_.Snap("reopened").Contains("Special Search Screen, enter search record:"));
}

TEST_F(SpecialSearchTest, TheCurrentRecordIsTheLastOneFound) {
  // From the scan screen: the search's last match is on display after it.
  EXPECT_EQ(Run("4N<Ctrl-Home>U6son<F1><snap m1><Esc><Esc><snap scan><Esc>0"), 0);
  EXPECT_EQ(ShownName("m1"), "SONNY");
  EXPECT_EQ(ShownName("scan"), "SONNY");
}

}  // namespace
}  // namespace folix

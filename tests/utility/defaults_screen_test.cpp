// The defaults screen: every setting edited, the prompt and its arrow keys,
// save, use for this session, cancel, Esc, and a save that fails.
#include "utility/defaults_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "screen/boxes.h"
#include "base/dates.h"
#include "records/top_line.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "utility/defaults.h"
#include "utility/utility_state.h"

namespace folix {
namespace {

// A short string field of a defaults file: length byte, then the text.
void PutString(std::string* bytes, size_t offset, const std::string& text) {
  (*bytes)[offset] = static_cast<char>(text.size());
  // Overwrites in place, so the record keeps its size and the fields behind it stay at their
  // offsets. Bytes beyond a shorter text keep what they held before.
  bytes->replace(offset + 1, text.size(), text);
}

// The built-in defaults as a file holds them (zero bytes behind strings).
std::string BuiltInFile() {
  // Zero filling also sets the five choice codes at 111 to 115 to 0, their built-in values.
  std::string b(kDefaultsRecordSize, '\0');
  // 15 letters and 30 blanks make 45 characters; with the length byte the field takes 46 bytes, so
  // the database name starts at 46.
  PutString(&b, 0, "UNKNOWN COMPANY" + std::string(30, ' '));
  PutString(&b, 46, "CLIENTS");
  PutString(&b, 55, "ITEMS");
  PutString(&b, 64, "TRANS");
  PutString(&b, 73, "DEFAULT.LST");
  PutString(&b, 86, std::string(20, ' '));
  // Delays are two bytes, low byte first: 0x05DC is 1500 and 0x01F4 is 500.
  b[107] = static_cast<char>(0xDC);  // 1500
  b[108] = 0x05;
  b[109] = static_cast<char>(0xF4);  // 500
  b[110] = 0x01;
  return b;
}

// gtest builds a new fixture for each test, so a Folix.def saved by one test is not carried into
// the next through h_.
class DefaultsScreenTest : public ::testing::Test {
 protected:
  // Runs the screen over the defaults of the file there is (or the
  // built-ins), as start-up leaves them.
  void RunScreen(std::string_view keys) {
    h_.Keys(keys);
    h_.Run([] {
      InitScreenKit();
      BindDefaultsFile();
      // The record must be filled, from the file or the built-ins, before ApplyDefaults puts it
      // into use; the screen then starts from matching settings.
      if (!ReadDefaultsFile()) SetBuiltInDefaults(&Defaults);
      ApplyDefaults();
      DefaultsScreen();
    });
  }
  Headless h_;
};

TEST_F(DefaultsScreenTest, FirstPassShowsTheTenSettingsAndThePrompt) {
  RunScreen("<snap><Esc>");
  const ScreenImage& s = h_.Snaps().front().screen;
  EXPECT_EQ(s.RowText(2),
            "To change a parameter, type the corresponding number or use arrow keys:");
  EXPECT_EQ(s.RowText(4), "  0 - Company name:               UNKNOWN COMPANY");
  EXPECT_EQ(s.RowText(6), "  1 - Database name:              CLIENTS");
  EXPECT_EQ(s.RowText(8), "  2 - Error message delay time:    1500");
  EXPECT_EQ(s.RowText(10), "  3 - Message delay time:           500");
  EXPECT_EQ(s.RowText(12), "  4 - Date format:                MM-DD-YY");
  EXPECT_EQ(s.RowText(14), "  5 - Sort field:                 Name");
  EXPECT_EQ(s.RowText(16), "  6 - Display RefNo with leading: Spaces");
  EXPECT_EQ(s.RowText(18), "  7 - List output format:         Line");
  EXPECT_EQ(s.RowText(20), "  8 - List output device:         Screen");
  EXPECT_EQ(s.RowText(22), "  9 - Execute DOS command:");
  EXPECT_EQ(s.RowText(25), "Press ENTER when done, ESC to exit");
  // Looking at the screen and leaving with Esc must not create a defaults file.
  EXPECT_FALSE(h_.HasFile("Folix.def"));
}

TEST_F(DefaultsScreenTest, EverySettingEditedAndSavedGivesTheHandMadeFile) {
  // The first character of each line picks the setting and the rest is its value: "27" is 7 for
  // setting 2, "3250" is 250 for setting 3.
  RunScreen(
      "0ACME TRADING<Enter>"
      "1shop<Enter>"
      "27<Enter>"
      "3250<Enter>"
      "4<Space><Space><Enter>"
      "5R<Enter>"
      "6Z<Enter>"
      "7D<Enter>"
      "8F<Enter>out.txt"  // the last position typed accepts the name
      "9dir /w<Enter>"
      "<snap done><Enter><snap question>S");
  std::string expected = BuiltInFile();
  expected.replace(0, 46, std::string(46, '\0'));
  PutString(&expected, 0, "ACME TRADING" + std::string(33, ' '));
  // The whole field is cleared first because PutString leaves the old tail: SHOP over CLIENTS
  // would otherwise leave "NTS" behind it, and OUT.TXT over DEFAULT.LST would leave ".LST".
  expected.replace(46, 9, std::string(9, '\0'));
  PutString(&expected, 46, "SHOP");
  expected.replace(73, 13, std::string(13, '\0'));
  PutString(&expected, 73, "OUT.TXT");
  PutString(&expected, 86, "dir /w" + std::string(14, ' '));
  // Both bytes of each delay are set, since the built-in values have a nonzero high byte: leaving
  // 0x05 in place would make 7 read as 1287.
  expected[107] = 7;
  expected[108] = 0;
  expected[109] = static_cast<char>(250);
  expected[110] = 0;
  // The choice codes follow in screen order: date format, sort field, RefNo fill, output format
  // and output device.
  expected[111] = 2;
  expected[112] = 1;
  expected[113] = 1;
  expected[114] = 3;
  expected[115] = 2;
  // Comparing the whole file also proves that bytes no setting edits, such as ITEMS and TRANS,
  // came through unchanged.
  EXPECT_EQ(h_.FileBytes("Folix.def"), expected);
  // The values on the screen are the ones stored.
  const ScreenImage& done = h_.Snap("done");
  EXPECT_TRUE(done.Contains("8 - List output device:         File    OUT.TXT"));
  EXPECT_TRUE(done.Contains("2 - Error message delay time:       7"));
  EXPECT_EQ(h_.Snap("question").RowText(25),
            "(S)ave changes, (U)se for this session, (C)ancel or ESC to exit:");
  // ... and in use.
  EXPECT_EQ(CompanyName, "ACME TRADING" + std::string(33, ' '));
  EXPECT_EQ(ErrorDelay, 7);
  EXPECT_EQ(NoticeDelay, 250);
  EXPECT_EQ(DateFormat, 2);
  EXPECT_EQ(SortField, kSortByRefNo);
  EXPECT_TRUE(RefNoZeros);
  EXPECT_EQ(OutputFormat, kFormatDefined);
  EXPECT_EQ(OutputDevice, kDeviceFile);
  EXPECT_EQ(OutputFileName, "OUT.TXT");
  EXPECT_EQ(DosCommand, "dir /w" + std::string(14, ' '));
  EXPECT_EQ(DefaultDatabaseName(), "SHOP");
}

TEST_F(DefaultsScreenTest, SavedFileIs116BytesWithTheReservedNamesKept) {
  std::string loaded = BuiltInFile();
  // AAA over ITEMS leaves "MS" behind the three counted letters. The comparison of 18 bytes, two
  // fields of 9, therefore checks that even bytes past a name's length survive the save.
  PutString(&loaded, 55, "AAA");
  PutString(&loaded, 64, "BBBBBBBB");
  h_.PutFile("Folix.def", loaded);
  PresentLog log;
  log.AddKeys("1X<Enter><Enter>S");
  h_.Run([] {
    InitScreenKit();
    BindDefaultsFile();
    ReadDefaultsFile();
    ApplyDefaults();
    DefaultsScreen();
  });
  const std::string saved = h_.FileBytes("Folix.def");
  ASSERT_EQ(saved.size(), kDefaultsRecordSize);
  EXPECT_EQ(saved.substr(55, 18), loaded.substr(55, 18));
  // The length byte 1, then the new one-letter name.
  EXPECT_EQ(saved.substr(46, 2), std::string("\x01X", 2));
  EXPECT_TRUE(log.RowShowed(25, "New defaults saved!"));
}

TEST_F(DefaultsScreenTest, EnterAtThePromptAsksAtOnceAndUseKeepsTheFile) {
  RunScreen("3100<Enter><Enter>U");
  EXPECT_EQ(NoticeDelay, 100);
  // U must change both the running value and the record it came from, without writing the file.
  EXPECT_EQ(Defaults.NoticeDelayMs(), 100);
  EXPECT_FALSE(h_.HasFile("Folix.def"));
}

TEST_F(DefaultsScreenTest, EscKeepsTheOldSettingsAfterChanges) {
  // Esc is tried at the prompt and again at the question that Enter opens. The second round reuses
  // the same directory, which still has no Folix.def, so RunScreen starts from the built-ins
  // again.
  for (const char* end : {"<Esc>", "<Enter><Esc>"}) {
    SCOPED_TRACE(end);
    RunScreen(std::string("0NEW NAME<Enter>5D<Enter>") + end);
    EXPECT_EQ(CompanyName, "UNKNOWN COMPANY" + std::string(30, ' '));
    EXPECT_EQ(SortField, kSortByName);
    EXPECT_EQ(Defaults.SortFieldCode, 0);
    EXPECT_FALSE(h_.HasFile("Folix.def"));
  }
}

TEST_F(DefaultsScreenTest, CancelShowsTheFieldsAsTheyWereAndReturnsToThePrompt) {
  PresentLog log;
  log.AddKeys("0NEW NAME<Enter>25<Enter><Enter>C<snap cancelled><Enter>S");
  h_.Run([] {
    InitScreenKit();
    BindDefaultsFile();
    ApplyDefaults();
    DefaultsScreen();
  });
  EXPECT_TRUE(log.RowShowed(25, "New defaults cancelled!"));
  const ScreenImage& s = log.Snap("cancelled");
  EXPECT_EQ(s.RowText(4), "  0 - Company name:               UNKNOWN COMPANY");
  EXPECT_EQ(s.RowText(8), "  2 - Error message delay time:    1500");
  EXPECT_EQ(s.RowText(25), "Press ENTER when done, ESC to exit");
  // Saving straight after the cancel shows that C restored the values being edited and not just
  // the display: a leftover NEW NAME or delay of 5 would reach the file.
  EXPECT_EQ(h_.FileBytes("Folix.def"), BuiltInFile());
}

// A delay above 10000 ms is refused with a word and asked again, typed with
// Enter or taken with F1 alike; 10000 itself is taken.
TEST_F(DefaultsScreenTest, DelayTypedAs7AndOneTooLongRefused) {
  PresentLog log;
  log.AddKeys("2<Right>9<Home>2<F1><snap f1>7<Enter>399999<snap again>10000<Enter>U");
  h_.Run([] {
    InitScreenKit();
    DefaultsScreen();
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** A delay cannot be longer than 10000 ms!"));
  EXPECT_TRUE(log.Snap("again").RowText(25).starts_with("Insert, Modify, Delete and misc."));
  EXPECT_TRUE(log.Snap("f1").RowText(25).starts_with("Error message delay time in milliseconds"));
  // The 7 typed after the refusal replaces the rejected number; were it merely inserted, other
  // digits would remain.
  EXPECT_EQ(ErrorDelay, 7);
  EXPECT_EQ(NoticeDelay, 10000);
  // One bell for each refusal: the value taken with F1 and the 99999 ended by its fifth digit.
  EXPECT_EQ(log.BellCount(), 2);
}

TEST_F(DefaultsScreenTest, DelayCannotBeLeftBlank) {
  PresentLog log;
  log.AddKeys("2<Ctrl-U><Enter><Esc><Esc>");
  h_.Run([] {
    InitScreenKit();
    DefaultsScreen();
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Must enter field cannot be left blank!"));
  EXPECT_EQ(Defaults.ErrorDelayMs(), 1500);
}

TEST_F(DefaultsScreenTest, ArrowKeysMoveBetweenSettings) {
  // Down at the prompt opens setting 0; Down there moves on to 1 in the same
  // pass; Up from 1 goes back to 0; Up from 0 ends at the prompt.
  RunScreen("<Down>A<Down>B<Up>C<Up><snap prompt><Enter>U");
  // Only the first letter is compared because the company name is padded with blanks. C has
  // replaced the A typed on the first visit.
  EXPECT_EQ(Defaults.Company.View().substr(0, 1), "C");
  EXPECT_EQ(Defaults.Database.Text(), "B");
  EXPECT_EQ(h_.Snap("prompt").RowText(25), "Press ENTER when done, ESC to exit");
}

TEST_F(DefaultsScreenTest, PickersMoveOnWithTheArrowsAndEndAtThePromptPastTheLast) {
  // From 4 Down through 5 .. 8 (leaving the device picker with an arrow asks
  // for no file name) into 9, and Down past 9 to the prompt.
  RunScreen("4Y<Down>D<Down>Z<Down>2<Down>F<Down>x<Down><snap><Enter>U");
  // Y picks by letter the same code 2 that two Spaces reach from the built-in 0.
  EXPECT_EQ(Defaults.DateFormatCode, 2);
  EXPECT_EQ(Defaults.SortFieldCode, 2);
  EXPECT_EQ(Defaults.RefNoFill, 1);
  EXPECT_EQ(Defaults.OutputFormatCode, 2);
  EXPECT_EQ(Defaults.OutputDeviceCode, 2);
  EXPECT_EQ(Defaults.ListFile.Text(), "DEFAULT.LST");
  EXPECT_EQ(Defaults.DosCommand.View().substr(0, 1), "x");
}

TEST_F(DefaultsScreenTest, SortPickerOffersNoDeletedEntry) {
  RunScreen("5<Space><Space><Space><Enter><Enter>U");
  // Three Spaces step 0, 1, 2 and back to 0; a fourth entry would leave 3 here.
  EXPECT_EQ(Defaults.SortFieldCode, 0);  // three entries: back to Name
}

TEST_F(DefaultsScreenTest, OtherKeysAtThePromptAndTheQuestionDoNothing) {
  // Del's scan code is the letter S: it must not save.
  RunScreen("x<Right><Enter><Del>q<Esc>");
  EXPECT_FALSE(h_.HasFile("Folix.def"));
}

TEST_F(DefaultsScreenTest, SaveThatFailsIsShownAndKeepsTheRunningSettings) {
  // A directory under the file's own name makes the save fail without depending on permissions,
  // which a privileged user could bypass.
  ASSERT_TRUE(std::filesystem::create_directory(h_.Dir() + "/Folix.def"));
  PresentLog log;
  log.AddKeys("3100<Enter><Enter>S<snap again><Esc>");
  h_.Run([] {
    InitScreenKit();
    BindDefaultsFile();
    ApplyDefaults();
    DefaultsScreen();
  });
  EXPECT_TRUE(log.RowShowed(25, "*** Error *** Cannot write Folix.def, defaults not saved!"));
  EXPECT_EQ(log.Snap("again").RowText(25),
            "(S)ave changes, (U)se for this session, (C)ancel or ESC to exit:");
  // The 100 typed for setting 3 must not come into use when S fails: the write has to succeed
  // before the running settings change.
  EXPECT_EQ(NoticeDelay, 500);
  EXPECT_EQ(Defaults.NoticeDelayMs(), 500);
  EXPECT_TRUE(std::filesystem::is_directory(h_.Dir() + "/Folix.def"));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(h_.Dir())) {
    (void)e;
    ++entries;
  }
  // The one entry is the blocking directory; a temporary file left by the failed save would make
  // it two.
  EXPECT_EQ(entries, 1);
}

TEST_F(DefaultsScreenTest, AfterAFailedSaveUseStillTakesTheChanges) {
  ASSERT_TRUE(std::filesystem::create_directory(h_.Dir() + "/Folix.def"));
  // S fails and leaves the question open with the edits intact, so the U that follows answers the
  // same question and applies 100.
  RunScreen("3100<Enter><Enter>SU");
  EXPECT_EQ(NoticeDelay, 100);
}

}  // namespace
}  // namespace folix

// The list format definition through the whole program: a format laid out,
// saved, read back and loaded at start-up; the replacement question; use
// for the session; cancel; a save that fails; a digit without files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/state_reset.h"
#include "listing/list_fixture.h"
#include "records/forms_test_util.h"
#include "shell/engine_reaction.h"
#include "shell/folix_main.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Main menu entry 2, the format picker on DefFmt and Enter: the dialog's
// first question.
const std::string kOpenDialog = "2" + std::string("1D<Enter>");

// At "List format file number (0-9)? ": Enter keeps the current format.
// Output text: the date at row 4, column 70 in style 3 (two Spaces from
// style 1), Text1 at row 5, column 1 holding "~", F1 on Text2. Field
// positions: the name at row 1, column 1, the RefNo at row 1, column 45, F1.
const std::string kLayout = "<Enter>0470<Space><Space><Enter>0501~<Enter><F1>01010145<F1>";

// After the dialog, back at the list screen: RefNo 5 to 6 listed to OUT.LST
// in the format now current, then out.
const std::string kListTwo =
    RangeKeys("R", "5<Enter>6<Enter>") + FileKeys("OUT.LST") + "<Enter>x<Esc>0";

// The block kLayout gives a client.
std::string Block(const std::string& name, const std::string& ref_no) {
  return name + std::string(44 - name.size(), ' ') + ref_no + "\n\n\n" + std::string(69, ' ') +
         "20240115\n\f\n";
}

// The positions file kLayout gives.
std::string LayoutPositions() {
  std::string bytes(48, '\0');
  bytes[0] = 1, bytes[1] = 1;    // name
  bytes[2] = 45, bytes[3] = 1;   // RefNo
  bytes[30] = 70, bytes[31] = 4; // today's date
  bytes[32] = 1, bytes[33] = 5;  // Text1
  return bytes;
}

// The texts file kLayout gives: Text1 "~" and seven blank texts, each the
// 52 characters the dialog edits, then the date style.
std::string LayoutTexts() {
  std::string text = "~" + std::string(51, ' ') + "\r\n";
  for (int i = 2; i <= 8; ++i) text += std::string(52, ' ') + "\r\n";
  return text + "3\r\n";
}

TEST(ListFormatDialog, SavedFormatIsWrittenUsedAndLoadedAtTheNextStart) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys(kOpenDialog + "<snap first>" + kLayout + "S<snap digit><Enter>" + kListTwo);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_NE(RawRow(log.Snap("first"), 25).find("Press ENTER for current (0), ESC to exit"),
            std::string::npos);
  EXPECT_NE(RawRow(log.Snap("digit"), 25).find("File number (0-9)? 0"), std::string::npos);
  EXPECT_TRUE(log.RowShowed(25, "New list format saved!"));
  EXPECT_EQ(h.FileBytes("LstCFmt0.def"), LayoutPositions());
  EXPECT_EQ(h.FileBytes("LstCtxt0.def"), LayoutTexts());
  const std::string expected = Block("Evans", "    5") + Block("Fisher", "    6");
  EXPECT_EQ(h.FileBytes("OUT.LST"), expected);

  // A new start loads format 0 from the files just written.
  ResetAllState();
  InstallEngineReaction();
  log.AddKeys("2" + FormatKeys("D") + RangeKeys("R", "5<Enter>6<Enter>") + FileKeys("OUT.LST") +
              "<Enter><Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), expected);
}

TEST(ListFormatDialog, AHandMadePairOfFilesIsReadByteForByte) {
  Headless h;
  MakeThirtyClients();
  h.PutFile("LstCFmt7.def", Fixture("LstCFmt0.def"));
  h.PutFile("LstCtxt7.def", Fixture("LstCtxt0.def"));
  // Load digit 7, look at both screens without changing anything, use it.
  h.Keys(kOpenDialog + "7<snap text><F1><snap fields><F1>U" +
         RangeKeys("R", "5<Enter>10<Enter>") + FileKeys("OUT.LST") + "<Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture("defined_refno_5_to_10.lst"));
  const ScreenImage& text = h.Snap("text");
  EXPECT_TRUE(text.Contains("Define List Output Text"));
  EXPECT_NE(text.RowText(5).find("Date( Row,Col ) :  4,70:20240115"), std::string::npos);
  EXPECT_NE(text.RowText(9).find("Text2( Row,Col ):  1,41:No."), std::string::npos);
  const ScreenImage& fields = h.Snap("fields");
  EXPECT_TRUE(fields.Contains("Define List Field Positions"));
  EXPECT_NE(fields.RowText(7).find("Reference no.( Row,Col ):  1,45"), std::string::npos);
  EXPECT_FALSE(h.HasFile("LstCFmt0.def"));  // U writes no file
}

TEST(ListFormatDialog, ReplacingAFormatIsAskedAndNoAsksTheNumberAgain) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  h.PutFile("LstCFmt0.def", Fixture("LstCFmt0.def"));
  h.PutFile("LstCtxt0.def", Fixture("LstCtxt0.def"));
  // Format 0 is loaded at start-up; saving to 0 asks, N (Enter) asks the
  // number again, 1 saves there.
  log.AddKeys(kOpenDialog + "<Enter><F1><F1>S0<snap replace><Enter>1<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_NE(RawRow(log.Snap("replace"), 25)
                .find("List format file 0 exists, is this a replacement (Y/N)? N"),
            std::string::npos);
  EXPECT_EQ(h.FileBytes("LstCFmt0.def"), Fixture("LstCFmt0.def"));
  EXPECT_EQ(h.FileBytes("LstCFmt1.def"), Fixture("LstCFmt0.def"));
  EXPECT_EQ(LinesOf(h.FileBytes("LstCtxt1.def"))[1], "No." + std::string(49, ' '));
}

TEST(ListFormatDialog, CancelGoesBackToTheTextsWithTheFormatAsItWas) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  // Lay out the format, cancel: the output text screen again, with the
  // date at 0,0; Esc there leaves. DefFmt then finds nothing placed.
  log.AddKeys(kOpenDialog + kLayout + "C<snap again><Esc>" + FileKeys("OUT.LST") +
              "<Enter><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "New list format cancelled!"));
  EXPECT_NE(log.Snap("again").RowText(5).find("Date( Row,Col ) :  0, 0"), std::string::npos);
  EXPECT_EQ(TimesShown(log, "No output list format defined!"), 1);
  EXPECT_FALSE(h.HasFile("LstCFmt0.def"));
}

TEST(ListFormatDialog, UseForThisSessionListsWithTheFormatAndWritesNoFile) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys(kOpenDialog + kLayout + "U" + kListTwo);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "New list format set for this session only!"));
  EXPECT_EQ(h.FileBytes("OUT.LST"), Block("Evans", "    5") + Block("Fisher", "    6"));
  EXPECT_FALSE(h.HasFile("LstCFmt0.def"));
  EXPECT_FALSE(h.HasFile("LstCtxt0.def"));
}

TEST(ListFormatDialog, ASaveThatFailsIsReportedAndTheQuestionComesBack) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  ASSERT_EQ(mkdir((h.Dir() + "/LstCtxt2.def").c_str(), 0755), 0);
  log.AddKeys(kOpenDialog + kLayout + "S2<snap choice>U" + kListTwo);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "*** Error *** List format file 2 could not be saved!"), 1);
  EXPECT_NE(RawRow(log.Snap("choice"), 25)
                .find("(S)ave changes, (U)se for this session, (C)ancel or ESC to exit: "),
            std::string::npos);
  EXPECT_FALSE(log.RowShowed(25, "New list format saved!"));
  EXPECT_EQ(h.FileBytes("OUT.LST"), Block("Evans", "    5") + Block("Fisher", "    6"));
}

TEST(ListFormatDialog, ADigitWithoutFilesIsReportedAndAskedAgain) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  log.AddKeys(kOpenDialog + "5<snap again><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, "*** Error *** List format file 5 does not exist!"), 1);
  const ScreenImage& again = log.Snap("again");
  EXPECT_NE(again.RowText(16).find("List format file number (0-9)?"), std::string::npos);
  EXPECT_EQ(again.RowText(16).find("? 5"), std::string::npos);  // the digit is erased
}

}  // namespace
}  // namespace folix

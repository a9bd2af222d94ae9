// The start-up initialisation: settings from the defaults file, start
// values, the top line, the handlers, the prompt mark and list format 0.
#include "shell/startup_init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "input/printer_state.h"
#include "lists/list_format.h"
#include "lists/list_settings.h"
#include "platform/platform.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/picklist.h"
#include "shell/database.h"
#include "shell/folix_main.h"
#include "shell/main_menu.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "store/client_record.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "utility/defaults.h"
#include "utility/utility_state.h"

namespace folix {
namespace {

void RunStartupInit(Headless& h) {
  h.Run([] {
    InitEngine();
    InitScreenKit();
    SaveScreen();
    StartupInit();
  });
}

// What a previous use of the program could have left behind.
void LeaveStateBehind() {
  MainMenuEntry = 4;
  OpeningEntry = 3;
  UtilityMenuEntry = 7;
  PickerRecordSize = 62;
  FindMode = true;
  DuplicateRefNo = true;
  PrinterReady = true;
  MinRefNo = "   10";
  MaxDate = "19990101";
  NameRangeAll = false;
  BackupName = "OLD";
  LastFileChoice = 'A';
  CurrentFormatNo = '4';
}

// The start values of what LeaveStateBehind changed, and of their
// neighbours.
void ExpectStartValues() {
  EXPECT_EQ(MainMenuEntry, 1);
  EXPECT_EQ(OpeningEntry, 1);
  EXPECT_EQ(UtilityMenuEntry, 1);
  EXPECT_EQ(PickerRecordSize, 529);
  EXPECT_FALSE(FindMode);
  EXPECT_FALSE(DuplicateRefNo);
  EXPECT_FALSE(PrinterReady);
  EXPECT_EQ(MinRefNo, "    1");
  EXPECT_EQ(MaxRefNo, "65535");
  EXPECT_EQ(MinDate, std::string(8, ' '));
  EXPECT_EQ(MaxDate, std::string(8, ' '));
  EXPECT_TRUE(NameRangeAll);
  EXPECT_TRUE(DateRangeAny);
  EXPECT_EQ(BackupName, std::string(8, ' '));
  EXPECT_EQ(LastFileChoice, 'O');
  EXPECT_EQ(CurrentFormatNo, '0');
}

// Start-up begins from the start values the program starts with (the
// harness gives them as the program's start does) and keeps them.
TEST(StartupInitTest, StartsFromEveryStartValue) {
  Headless h;
  RunStartupInit(h);
  ExpectStartValues();
  EXPECT_TRUE(ExplodeBoxes);
  EXPECT_TRUE(TopLineInUse);
  EXPECT_EQ(MessageRow, 24);
  EXPECT_FALSE(DatabaseIsOpen());
  EXPECT_EQ(FieldText(CurrentRecord, ClientField::kName), std::string(56, ' '));
  EXPECT_EQ(FieldText(SearchRecord, ClientField::kRefNo), std::string(5, ' '));
  EXPECT_NE(ShutdownHook, nullptr);
  EXPECT_EQ(GetBreakVector(), &CtrlBreakHandler);
  EXPECT_FALSE(TextWindow.cursor_visible);
}

// A reset gives every value start-up sets the value start-up gives it: both
// come from the one Reset...State function of each subsystem.
TEST(StartupInitTest, AResetGivesTheStartUpValues) {
  Headless h;
  LeaveStateBehind();
  ResetAllState();
  ExpectStartValues();
}

// The start values are given once, at the program's start: start-up does
// not run the subsystems' resets a second time.
TEST(StartupInitTest, RunsNoResetOfItsOwn) {
  Headless h;
  LeaveStateBehind();
  RunStartupInit(h);
  EXPECT_EQ(MainMenuEntry, 4);
  EXPECT_EQ(UtilityMenuEntry, 7);
  EXPECT_EQ(BackupName, "OLD");
}

TEST(StartupInitTest, AppliesTheDefaultsFile) {
  Headless h;
  std::string b(116, '\0');
  b[0] = 4;
  b.replace(1, 4, "ACME");
  b[107] = static_cast<char>(0xD0);  // 2000 ms
  b[108] = 0x07;
  b[112] = 2;  // entry date order
  b[114] = 1;  // Label1
  h.PutFile("Folix.def", b);
  RunStartupInit(h);
  EXPECT_EQ(CompanyName, "ACME");
  EXPECT_EQ(ErrorDelay, 2000);
  EXPECT_EQ(SortField, 2);
  EXPECT_EQ(OutputFormat, 1);
  // The top line is drawn at once; the wait of the error delay is the
  // program's, once the whole first screen is painted.
  EXPECT_EQ(h.ClockMs(), 0);
  EXPECT_EQ(h.Screen().RowCells(1).substr(2, 4), "ACME");
}

TEST(StartupInitTest, MarksThePromptOfTheProgramsEnvironment) {
  Headless h;
  setenv("PROMPT", "$p$g", 1);
  RunStartupInit(h);
  EXPECT_STREQ(std::getenv("PROMPT"), "$p$g{FOLIX} ");
}

TEST(StartupInitTest, LoadsListFormatZero) {
  Headless h;
  std::string texts;
  for (int i = 1; i <= 8; ++i) texts += "Line " + std::to_string(i) + "\r\n";
  h.PutFile("LstCtxt0.def", texts + "3\r\n");
  h.PutFile("LstCFmt0.def", std::string(48, '\x02'));
  RunStartupInit(h);
  EXPECT_EQ(ListTexts[0], "Line 1");
  EXPECT_EQ(ListDateStyle, 3);
  EXPECT_EQ(ListPositions[10].column, 2);
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

// The first screen the program shows already holds the top line and the
// background; the opening screen's first box follows after the pause.
TEST(StartupScreenTest, TheFirstScreenShowsTheTopLineAndTheBackgroundAtOnce) {
  Headless h;
  PresentLog log;
  log.AddKeys("<Esc><Esc>y");
  h.RunMain(FolixMain);
  ASSERT_FALSE(log.Presented().empty());
  const ScreenImage& first = log.Presented().front();
  EXPECT_NE(RawRow(first, 1).find("UNKNOWN COMPANY"), std::string::npos) << RawRow(first, 1);
  EXPECT_EQ(RawRow(first, 12), std::string(80, '\xB0'));
  bool box_later = false;
  for (const ScreenImage& screen : log.Presented()) {
    for (int y = 1; y <= 25; ++y) box_later = box_later || RawRow(screen, y).find("Welcome to FOLIX") != std::string::npos;
  }
  EXPECT_TRUE(box_later);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(RawRow(first, y).find("Welcome to FOLIX"), std::string::npos);
}

}  // namespace
}  // namespace folix

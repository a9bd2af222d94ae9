// The fatal error screen: the box, the key, the hook, the way out.
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "fatal_expect.h"
#include "platform/video.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::BoxLine;
using testing::Cells;
using testing::ExpectFatal;

// The file holds only its header, so reading record 50 raises error 100. Dots fill the screen
// first, so cells the box leaves alone can be told from those it draws.
TEST(FatalError, DrawsTheBoxWaitsForAKeyAndEnds) {
  Headless h;
  RecordFile f;
  CreateDataFile(f, "CLIENTS.DBC", 529);
  std::string buf(529, '\0');
  for (int y = 1; y <= 25; ++y) WriteAt(1, y, std::string(80, '.'));
  // The snapshot is taken while the box waits for its key; q then lets the shutdown go on, which
  // changes the screen.
  h.Keys("<snap box>q");
  const int code = h.Run([&] { ReadRecord(f, 50, buf.data()); });
  EXPECT_TRUE(h.Exited());
  // A fatal error still ends the program with exit code 0, so a parent process cannot recognise it
  // by the code.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(h.Bells(), 1);
  const ScreenImage& box = h.Snap("box");
  // The frame on columns 5-75, rows 18-23, in bright white on black.
  EXPECT_EQ(box.CharAt(5, 18), 201);
  EXPECT_EQ(box.CharAt(75, 18), 187);
  EXPECT_EQ(box.CharAt(5, 23), 200);
  EXPECT_EQ(box.CharAt(75, 23), 188);
  EXPECT_EQ(box.CharAt(6, 18), 205);
  EXPECT_EQ(box.CharAt(40, 23), 205);
  EXPECT_EQ(box.CharAt(5, 20), 186);
  EXPECT_EQ(box.CharAt(75, 21), 186);
  for (int x = 5; x <= 75; ++x) EXPECT_EQ(box.AttrAt(x, 18), 15) << x;
  EXPECT_EQ(box.AttrAt(40, 20), 15);
  // Outside the box the screen is as it was.
  EXPECT_EQ(box.CharAt(4, 18), '.');
  EXPECT_EQ(box.CharAt(76, 20), '.');
  EXPECT_EQ(box.CharAt(40, 17), '.');
  // The title from column 29 on the top edge.
  std::string title;
  for (int x = 29; x < 49; ++x) title += static_cast<char>(box.CharAt(x, 18));
  EXPECT_EQ(title, " Index Engine Error ");
  EXPECT_EQ(box.CharAt(28, 18), 205);
  EXPECT_EQ(box.CharAt(49, 18), 205);
  // The four lines.
  EXPECT_EQ(BoxLine(h, 8, 19), "Error 100: Disk read error");
  EXPECT_EQ(BoxLine(h, 7, 20), " File: CLIENTS.DBC");
  EXPECT_EQ(BoxLine(h, 7, 21), " Record: 50");
  EXPECT_EQ(BoxLine(h, 7, 22), " Press any key to begin shutdown...");
  EXPECT_EQ(box.CursorRow(), 22);
  // The visible text is 35 characters; the cursor stands 36 cells on, past a blank that BoxLine
  // would trim.
  EXPECT_EQ(box.CursorColumn(), 7 + 36);
  // After the key: the whole screen is the window, row 24 cleared from
  // column 1 in the low-intensity colour.
  EXPECT_EQ(TextWindow.left, 1);
  EXPECT_EQ(TextWindow.bottom, 25);
  EXPECT_EQ(h.CharAt(1, 24), ' ');
  EXPECT_EQ(h.CharAt(80, 24), ' ');
  EXPECT_EQ(h.AttrAt(1, 24), 7);
}

TEST(FatalError, ACodeWithoutATextShowsOnlyTheNumber) {
  Headless h;
  RecordFile f;
  // Set by hand: CheckIo takes the code from this global and the record number from its argument.
  EngineError = 33;
  ExpectFatal(h, [&] { CheckIo(f, 7); }, 33, "", 7);
  // ExpectFatal builds its expected line from EngineErrorText too; this literal shows that no
  // colon follows when the text is empty.
  EXPECT_EQ(BoxLine(h, 8, 19), "Error 33");
}

TEST(FatalError, CheckIoReturnsWhenThereIsNoError) {
  Headless h;
  RecordFile f;
  EngineError = 0;
  CheckIo(f, 3);
  // Getting here is the check; a fatal error would not have returned.
  SUCCEED();
}

TEST(FatalError, TheTextsOfTheCodes) {
  EXPECT_EQ(EngineErrorText(2), "File not found");
  EXPECT_EQ(EngineErrorText(101), "Disk write error");
  EXPECT_EQ(EngineErrorText(204), "Invalid pointer operation");
  EXPECT_EQ(EngineErrorText(1004), "Index File created with different key or page size");
  EXPECT_EQ(EngineErrorText(1005), "Not enough memory for page stack");
  // IoErrorText covers only the I/O codes: 1004 has a text in EngineErrorText but none here.
  EXPECT_EQ(IoErrorText(1004), "");
  EXPECT_EQ(IoErrorText(7), "");
  EXPECT_EQ(IoErrorText(33), "");
  EXPECT_EQ(IoErrorText(32), "File is in use by another program");
  EXPECT_FALSE(IoErrorText(kIoOtherBase + 5).empty());  // the system's text for EIO
  for (int code = 1006; code <= 1014; ++code) EXPECT_FALSE(EngineErrorText(code).empty()) << code;
}

TEST(FatalError, NotEnoughMemoryAtStartUp) {
  Headless h;
  // Makes the allocation in InitEngine fail; no file is involved, so the box shows an empty name
  // and record 0.
  EngineAllocationRefused = true;
  ExpectFatal(h, [] { InitEngine(); }, 1005, "", 0);
  EXPECT_FALSE(EngineReady());
}

int hook_calls = 0;
FatalReport reported;

// Records 9 and 99 both lie past the end. The failure inside the hook must not run the hook, ring
// or wait again: one key is supplied, and the box still shows record 9.
TEST(FatalError, TheShutdownHookRunsOnceAndASecondErrorEndsAtOnce) {
  Headless h;
  static RecordFile* file = nullptr;
  RecordFile f;
  CreateDataFile(f, "T.DBC", 20);
  file = &f;
  hook_calls = 0;
  ShutdownHook = [] {
    ++hook_calls;
    std::string buf(20, '\0');
    ReadRecord(*file, 99, buf.data());  // fails again: no second box
  };
  h.Keys("x");
  std::string buf(20, '\0');
  const int code = h.Run([&] { ReadRecord(f, 9, buf.data()); });
  EXPECT_TRUE(h.Exited());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_TRUE(FatalInProgress);
  EXPECT_EQ(BoxLine(h, 7, 21), " Record: 9");
  EXPECT_EQ(h.Bells(), 1);
}

// The report goes to FatalReportHook instead of the screen, so no key is queued; the program still
// ends with code 0.
TEST(FatalError, AReporterReplacesTheBoxForProgramsWithoutAScreen) {
  Headless h;
  FatalReportHook = [](const FatalReport& r) { reported = r; };
  RecordFile f;
  CreateDataFile(f, "T.DBC", 20);
  std::string buf(20, '\0');
  const int code = h.Run([&] { ReadRecord(f, 4, buf.data()); });  // no key needed
  EXPECT_TRUE(h.Exited());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(reported.code, 100);
  EXPECT_EQ(reported.text, "Disk read error");
  EXPECT_EQ(reported.file_name, "T.DBC");
  EXPECT_EQ(reported.record, 4);
  EXPECT_EQ(h.Bells(), 0);
  EXPECT_NE(h.CharAt(5, 18), 201);
}

TEST(FatalError, ALongNameIsCutTo66AndWrapsInsideTheBox) {
  Headless h;
  const std::string name(70, 'N');
  h.Keys("<snap box>x");
  // The text area is 67 columns wide, 7 to 73: the label takes 7, so 60 of the 66 letters fit and
  // 6 wrap. The extra line scrolls the error line out of the four rows.
  h.Run([&] { FatalEngineError(name, 1); });
  ASSERT_TRUE(h.Exited());
  // " File: " and 66 characters take one line and six characters of the
  // next; the box scrolls and keeps its frame.
  const ScreenImage& box = h.Snap("box");
  EXPECT_EQ(box.CharAt(5, 19), 186);
  EXPECT_EQ(box.CharAt(75, 19), 186);
  EXPECT_EQ(BoxLine(h, 7, 22), " Press any key to begin shutdown...");
  EXPECT_EQ(BoxLine(h, 7, 21), " Record: 1");
  EXPECT_EQ(BoxLine(h, 7, 20), std::string(6, 'N'));
  EXPECT_EQ(BoxLine(h, 7, 19), " File: " + std::string(60, 'N'));
  // The name is cut before the report is handed on, so the reporter gets 66 letters too.
  FatalReportHook = [](const FatalReport& r) { reported = r; };
  h.Run([&] { FatalEngineError(name, 1); });
  EXPECT_EQ(reported.file_name, std::string(66, 'N'));
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

TEST(FatalErrorScope, InsideAScopeAFatalErrorComesBackToTheCaller) {
  Headless h;
  static int hook_runs = 0;
  hook_runs = 0;
  ShutdownHook = [] { ++hook_runs; };
  RecordFile f;
  CreateDataFile(f, "CLIENTS.DBC", 529);
  std::string buf(529, '\0');
  // Without this flag, a read that did not throw would skip the checks in the handler unnoticed.
  bool caught = false;
  const int code = h.Run([&] {
    EngineFailureScope outer;
    {
      // Scopes nest: the end of inner must leave outer in force.
      EngineFailureScope inner;
      EXPECT_TRUE(EngineFailureReturns());
    }
    EXPECT_TRUE(EngineFailureReturns());
    try {
      ReadRecord(f, 50, buf.data());
    } catch (const EngineFailure& failure) {
      caught = true;
      EXPECT_EQ(failure.report.code, 100);
      EXPECT_EQ(failure.report.text, "Disk read error");
      EXPECT_EQ(failure.report.file_name, "CLIENTS.DBC");
      EXPECT_EQ(failure.report.record, 50);
    }
  });
  EXPECT_TRUE(caught);
  // The exception takes the place of box, bell, hook and program end, so control stays with the
  // caller.
  EXPECT_FALSE(h.Exited());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(h.Bells(), 0);
  EXPECT_EQ(hook_runs, 0);
  EXPECT_FALSE(FatalInProgress);
  EXPECT_FALSE(EngineFailureReturns());
  // Outside every scope the error box is back.
  h.Keys("x");
  h.Run([&] { ReadRecord(f, 50, buf.data()); });
  EXPECT_TRUE(h.Exited());
  EXPECT_EQ(hook_runs, 1);
}

}  // namespace
}  // namespace folix

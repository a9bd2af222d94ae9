// A print command that takes nothing never holds the program: Ctrl-C breaks
// the print off, SIGTERM and SIGHUP end the program in order, and a printer
// that takes nothing for PrinterStallMs counts as off line. Each time the
// command is ended, and the database stays sound.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "listing/list_fixture.h"
#include "platform/dos_env.h"
#include "platform/dos_printer.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/client_fixture.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// A printer that never reads a byte, and tells its process number.
constexpr char kDeafPrinter[] = "echo $$ > printer.pid; exec sleep 1000";

struct WaitCase {
  const char* label;
  bool big;              // a list of some 200 KB, more than the pipe holds
  const char* event;     // what the user or the system does meanwhile
  bool ends_program;     // the program shuts down in order by itself
  const char* message;   // the message shown, "" for none
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.label; }

class PrinterWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(PrinterWait, EndsTheJobAndTheCommand) {
  const WaitCase& c = GetParam();
  Headless h;
  PresentLog log;
  if (c.big) {
    MakeDatabase("CLIENTS", 1000);
  } else {
    MakeThirtyClients();
  }
  SetEnv("FOLIX_PRINTER", kDeafPrinter);
  PrinterStallMs = 300;  // the stall case; the others break off long before
  std::string keys = "2" + DeviceKeys("P") + (c.big ? FormatKeys("1") : "") + "<Enter><Enter>" + c.event;
  if (!c.ends_program) keys += "<Esc>0";
  log.AddKeys(keys);
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.RowShowed(25, "Printing!"));
  EXPECT_FALSE(log.RowShowed(25, "Records listed"));
  EXPECT_TRUE(h.Exited());  // in order, through the shutdown
  if (*c.message != '\0') {
    EXPECT_EQ(TimesShown(log, c.message), 1);
  } else {
    EXPECT_EQ(TimesShown(log, "Printer not online please check!"), 0);
  }
  // The command is ended and reaped: no child is left, and the process
  // that told its number (when it came so far) is gone.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  const std::string pid = h.HasFile("printer.pid") ? h.FileBytes("printer.pid") : "";
  if (!pid.empty()) {
    EXPECT_EQ(kill(std::stoi(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
  }
  EXPECT_TRUE(CheckPasses("CLIENTS"));
}

INSTANTIATE_TEST_SUITE_P(
    EachWayOut, PrinterWait,
    ::testing::Values(WaitCase{"break_at_the_end_of_the_job", false, "<Ctrl-C>", false, ""},
                      WaitCase{"break_with_the_pipe_full", true, "<Ctrl-C>", false, ""},
                      WaitCase{"terminate", false, "<SIGTERM>", true, ""},
                      WaitCase{"hang_up_with_the_pipe_full", true, "<SIGHUP>", true, ""},
                      WaitCase{"nothing_taken", false, "", false, "Printer not online please check!"},
                      WaitCase{"nothing_taken_with_the_pipe_full", true, "", false,
                               "Printer not online please check!"}),
    [](const ::testing::TestParamInfo<WaitCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace folix

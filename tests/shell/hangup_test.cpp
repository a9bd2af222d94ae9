// The terminal goes away (SIGHUP) wherever the user is: in the middle of
// typing a new client, of modifying one, at the delete question, in the scan
// screen, in a list, in a command or shell run from the utility menu. The
// program ends at once and in order: the database is closed, passes the
// check and holds every client stored before, none half typed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/dos_env.h"
#include "lists/defaults_record.h"
#include "utility/defaults.h"

#include "shell/folix_main.h"
#include "store/database_check.h"
#include "support/client_fixture.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"

namespace folix {
namespace {

const char kClients[] = "Name,RefNo\nSmithson Ltd,10\nAdams,20\n";

TEST(Hangup, WhereverTheUserIsTheDatabaseIsClosedInOrder) {
  struct Case {
    const char* where;
    const char* keys;
  } cases[] = {
      {"typing a new client", "1Ann One<F1>Bob Tw<SIGHUP>"},
      {"modifying a client", "1Ann One<F1><Esc>4Nadams<Enter>M<Ctrl-U>Adam<SIGHUP>"},
      {"at the delete question", "1Ann One<F1><Esc>4Nadams<Enter>D<SIGHUP>"},
      {"paging the scan screen", "1Ann One<F1><Esc>4<PgDn><PgDn><SIGHUP>"},
      {"on the main menu", "1Ann One<F1><Esc><SIGHUP>"},
      {"on the opening screen", "<SIGHUP>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Headless h;
    ImportClients("CLIENTS", kClients);
    h.Keys(c.keys);
    const bool from_menu = std::string(c.where) != "on the opening screen";
    EXPECT_EQ(h.RunMain(FolixMain, from_menu ? std::vector<std::string>{"CLIENTS"}
                                             : std::vector<std::string>{}),
              0);
    EXPECT_TRUE(h.Exited());
    DatabaseCheck check = CheckDatabase("CLIENTS");
    EXPECT_TRUE(check.findings.empty()) << check.findings.front();
    const std::string data = h.FileBytes("CLIENTS.DBC");
    EXPECT_NE(data.find("Smithson Ltd"), std::string::npos);
    EXPECT_NE(data.find("Adams"), std::string::npos);  // not changed, not deleted
    if (from_menu) {
      EXPECT_NE(data.find("Ann One"), std::string::npos);
    }
    EXPECT_EQ(data.find("Bob Tw"), std::string::npos);
    EXPECT_EQ(data.find("Adam "), std::string::npos);
    EXPECT_EQ(check.clients, from_menu ? 3 : 2);
  }
}

// A client added before the hang-up, to the thirty of the database (more
// than one screen of the list).
const char kAdded[] = "1Ann One<F1><Esc>";

// Runs the program on CLIENTS (thirty clients) with `keys`, then checks
// that it ended and left a sound database with the thirty and Ann One.
void ExpectClosedInOrder(Headless& h, const std::string& keys) {
  h.Keys(keys);
  EXPECT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(h.Exited());
  const DatabaseCheck check = CheckDatabase("CLIENTS");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, 31);
  EXPECT_NE(h.FileBytes("CLIENTS.DBC").find("Ann One"), std::string::npos);
}

TEST(Hangup, InTheMiddleOfAListTheDatabaseIsClosedInOrder) {
  struct Case {
    const char* where;
    const char* keys;
  } cases[] = {
      // The screen list of 31 lines pauses after 23.
      {"at the list's pause", "2<Enter><SIGHUP>"},
      {"at the list's second screen", "2<Enter>x<SIGHUP>"},
      // The hang-up comes while the lines go to the file.
      {"listing to a file", "22F<Enter>OUT.LST<Enter><SIGHUP>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Headless h;
    MakeDatabase("CLIENTS", 30);
    ExpectClosedInOrder(h, std::string(kAdded) + c.keys);
    EXPECT_EQ(h.HasFile("OUT.LST"), std::string(c.keys).find("OUT.LST") != std::string::npos);
    if (h.HasFile("OUT.LST")) {
      // The list file is closed whole: every client's line is in it.
      const std::string list = h.FileBytes("OUT.LST");
      EXPECT_NE(list.find("Ann One"), std::string::npos);
      EXPECT_NE(list.find("CLIENT 30"), std::string::npos);
    }
  }
}

TEST(Hangup, InACommandOrShellOfTheUtilityMenuTheDatabaseIsClosedInOrder) {
  struct Case {
    const char* where;
    const char* command;  // the DOS command of the defaults; blank: the shell
  } cases[] = {
      {"waiting for the key after a command", "echo ran >out.txt"},
      {"in the shell", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Headless h;
    MakeDatabase("CLIENTS", 30);
    // The scripted shell notes that it ran.
    h.PutFile("shell.sh", "#!/bin/sh\necho ran >out.txt\n");
    ASSERT_EQ(chmod((h.Dir() + "/shell.sh").c_str(), 0755), 0);
    SetEnv("COMSPEC", std::string(c.command).empty() ? h.Dir() + "/shell.sh" : "/bin/sh");
    h.Run([&] {
      BindDefaultsFile();
      SetBuiltInDefaults(&Defaults);
      const std::string command = c.command;
      Defaults.DosCommand.Set(command + std::string(20 - command.size(), ' '));
      ASSERT_TRUE(WriteDefaultsFile());
    });
    ExpectClosedInOrder(h, std::string(kAdded) + "58<SIGHUP>");
    EXPECT_EQ(h.FileBytes("out.txt"), "ran\n");
    UnsetEnv("COMSPEC");
  }
}

}  // namespace
}  // namespace folix

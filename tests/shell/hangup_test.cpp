// The terminal goes away (SIGHUP) wherever the user is: in the middle of
// typing a new client, of modifying one, at the delete question, in the scan
// screen. The program ends at once and in order: the database is closed,
// passes the check and holds every client stored before, none half typed.
#include <gtest/gtest.h>

#include <string>

#include "shell/folix_main.h"
#include "store/database_check.h"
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

}  // namespace
}  // namespace folix

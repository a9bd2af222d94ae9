// Every way out of the program closes the database first, so that what the
// engine still held is written: the files pass the check and hold every
// client added, also when fewer than five changes were made since the last
// flush.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine_error.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "shell/folix_main.h"
#include "shell/shutdown.h"
#include "shell/startup_init.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

class WayOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Run([] {
      CreateDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
      CloseDatabaseFiles(CurrentDatabaseFiles());
    });
  }
  // The database passes the check and holds `clients` clients.
  void ExpectClosedInOrder(int clients) {
    DatabaseCheck check = CheckDatabase("SHOP");
    EXPECT_TRUE(check.findings.empty()) << (check.findings.empty() ? "" : check.findings[0]);
    EXPECT_EQ(check.clients, clients);
    EXPECT_EQ(check.index_keys[0], clients);
  }
  Headless h_;
};

// Opening counts one change and the two clients two more: nothing has been
// flushed when the way out is taken.
constexpr char kTwoClients[] = "1Anna<F1>Bert<F1>";

TEST_F(WayOutTest, EachWayOutClosesTheDatabase) {
  struct Case {
    const char* way;
    const char* keys;
  };
  const Case cases[] = {
      {"entry 0", "<Esc>0"},
      {"Esc then Y", "<Esc><Esc>y"},
      {"Ctrl-C in the form", "<Ctrl-C>"},
      {"Ctrl-C in the menu", "<Esc><Ctrl-C>"},
      {"SIGTERM", "<SIGTERM>"},
      {"SIGHUP", "<Esc><SIGHUP>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    Headless h;
    h.Run([] {
      CreateDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
      CloseDatabaseFiles(CurrentDatabaseFiles());
    });
    PresentLog log;
    log.AddKeys(std::string(kTwoClients) + c.keys);
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(h.Exited());
    EXPECT_TRUE(log.RowShowed(25, "Record inserted!"));
    ExpectClosedInOrder(2);
  }
}

TEST_F(WayOutTest, EngineFatalErrorClosesTheDatabase) {
  PresentLog log;
  log.AddKeys("<Enter>");  // the key the error box waits for
  int code = h_.Run([] {
    InitEngine();
    InitScreenKit();
    SaveScreen();
    StartupInit();
    OpenDatabase("SHOP", false);
    for (uint32_t i = 1; i <= 2; ++i) {
      ClientRecord r{};
      BlankRecord(&r);
      r.SetLink(0);
      SetFieldText(&r, ClientField::kName, "CLIENT");
      SetFieldText(&r, ClientField::kRefNo, RefNoText(i));
      int32_t n = 0;
      InsertClient(CurrentDatabaseFiles(), &r, &n);
      NoteChange();
    }
    FailEngine(ClientData, 100, 7);  // as a read past the end would
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(h_.Exited());
  EXPECT_TRUE(log.RowShowed(25, "Shutting Down!"));
  ExpectClosedInOrder(2);
}

}  // namespace
}  // namespace folix

// A database with random bytes changed in its data file or an index file,
// opened through the whole program and worked on: the program repairs what
// it can on opening and then browses, deletes and adds, or ends on the
// engine's error box; it never crashes or touches memory out of bounds
// (the sanitizers watch), and what it leaves passes the database check.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

constexpr int kClients = 12;

// Database SHOP with clients RefNo 1..kClients, two of them deleted, closed.
void MakeShop() {
  CreateDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
  for (int i = 1; i <= kClients; ++i) {
    ClientRecord r{};
    BlankRecord(&r);
    r.SetLink(0);
    SetFieldText(&r, ClientField::kName, "CLIENT " + std::to_string(i % 5));
    SetFieldText(&r, ClientField::kRefNo, RefNoText(static_cast<uint32_t>(i)));
    SetFieldText(&r, ClientField::kEntryDate, "2024010" + std::to_string(i % 9 + 1));
    int32_t n = 0;
    EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
  }
  for (int32_t n : {4, 9}) EXPECT_EQ(DeleteClient(CurrentDatabaseFiles(), n, nullptr), StoreOutcome::kDone);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  ResetDatabaseFilesState();
}

// Browses, deletes and adds; then Esc and Y until the program has ended,
// wherever the damage took it. On the engine's error box the first key
// ends the program.
std::string WorkKeys() {
  std::string keys = "4N<Ctrl-Home><PgDn><PgDn><End><PgUp>DY<Esc>1Fuzz<F1><Esc>";
  for (int i = 0; i < 6; ++i) keys += "<Esc>y";
  return keys;
}

TEST(DamagedDatabase, ChangedBytesNeverCrashTheProgram) {
  const char* kFiles[] = {"SHOP.DBC", "SHOP.IXR", "SHOP.IXD", "SHOP.IXN"};
  std::mt19937 rng(4242);
  for (int round = 0; round < 120; ++round) {
    const std::string file = kFiles[round % 4];
    SCOPED_TRACE("round " + std::to_string(round) + ", " + file);
    Headless h;
    h.Run(MakeShop);
    std::string bytes = h.FileBytes(file);
    ASSERT_FALSE(bytes.empty());
    int changes = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < changes; ++i) {
      size_t at = rng() % bytes.size();
      // Mostly the bytes that steer: headers, links, counts and lengths.
      if (rng() % 2 == 0) at = (at % 16) + (rng() % 3) * (file == "SHOP.DBC" ? 529 : 0);
      if (at >= bytes.size()) at = bytes.size() - 1;
      bytes[at] = static_cast<char>(rng() % 256);
    }
    h.PutFile(file, bytes);
    h.Keys(WorkKeys());
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(h.Exited());
    // Unless the data file itself is beyond opening (the engine's error box
    // refuses it), the program left a sound database.
    ToolResult check = RunFolixdb({"check", "SHOP"});
    if (check.exit_code != 0) {
      EXPECT_EQ(file, "SHOP.DBC") << check.out << check.err;
    }
  }
}

// What a kill or an outsider leaves at the end of the data file, and in its
// header: FOLIX repairs it on opening, with its notice, as folixdb does.
TEST(DamagedDatabase, OpeningCutsWhatWasNeverWrittenAndClearsARootPage) {
  struct Case {
    const char* what;
    std::string tail;   // appended to the data file
    bool root_page;     // the header names a root page
  } cases[] = {
      {"a partial record", std::string(200, 'x'), false},
      {"records never written", std::string(3 * kClientRecordSize, '\0'), false},
      {"a root page", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    h.Run(MakeShop);
    std::string data = h.FileBytes("SHOP.DBC");
    const size_t whole = data.size();
    if (c.root_page) data[8] = 3;
    h.PutFile("SHOP.DBC", data + c.tail);
    ASSERT_NE(RunFolixdb({"check", "SHOP"}).exit_code, 0);
    PresentLog log;
    log.AddKeys("<Esc>y");
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(log.RowShowed(25, "Database was not closed properly, it has been repaired!"));
    EXPECT_EQ(h.FileBytes("SHOP.DBC").size(), whole);
    EXPECT_EQ(h.FileBytes("SHOP.DBC")[8], 0);
    ToolResult check = RunFolixdb({"check", "SHOP"});
    EXPECT_EQ(check.exit_code, 0) << check.out;
  }
}

}  // namespace
}  // namespace folix

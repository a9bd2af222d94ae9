// Clients found by the first characters of their name through the name
// index: the clients of the data file whose key begins so, in record
// order, and only where the index is known to hold every client in use.
#include "store/name_prefix_walk.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_dir.h"
#include "store/client_store.h"
#include "store/close_mark.h"
#include "store/open_and_repair.h"
#include "store/store_fixture.h"

namespace folix {
namespace {

class NamePrefixWalkTest : public StoreTest {
 protected:
  // Clients with names that share, nearly share and do not share a key;
  // some deleted, the last one added on a freed record.
  void MakeClients() {
    const char* names[] = {"Schmidt, Anna", "schmidt GmbH", "Schmitt, Renate", "Schmidtke & Co",
                           "Sch",           "Meyer",        "SCHMIDT",          "Schmid"};
    int ref = 1;
    for (const char* name : names) Add(std::to_string(ref++), name);
    ASSERT_TRUE(DeleteClient(Files(), 3, nullptr).Done());
    ASSERT_TRUE(DeleteClient(Files(), 6, nullptr).Done());
    Add("20", "Schmidt-Ott");  // on record 6
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  }

  // The records a walk for `prefixes` visits; `*walked` whether it could.
  static std::vector<int32_t> Walk(const std::vector<std::string>& prefixes, bool* walked) {
    std::vector<int32_t> seen;
    const StoreStatus status = WalkClientsByNamePrefix(
        Files(), "TEST", prefixes,
        [&](const ClientRecord&, int32_t n) {
          seen.push_back(n);
          return true;
        },
        walked);
    EXPECT_TRUE(status.Done());
    return seen;
  }

  // What reading the data file gives: the clients whose key begins so.
  static std::vector<int32_t> Scanned(const std::vector<std::string>& prefixes) {
    std::vector<int32_t> seen;
    WalkClientsByRecord(Files(), [&](const ClientRecord& r, int32_t n) {
      for (const std::string& p : prefixes) {
        if (!NameKey(r.Name.View()).starts_with(p)) continue;
        seen.push_back(n);
        break;
      }
      return true;
    });
    return seen;
  }
};

TEST_F(NamePrefixWalkTest, GivesTheClientsOfTheDataFileInRecordOrder) {
  MakeClients();
  ASSERT_TRUE(OpenDatabaseFilesForReading(Files(), "TEST").AllOpened());
  const std::vector<std::vector<std::string>> cases = {
      {"SCHMIDT"}, {"SCHMID"}, {"SCH"}, {"SCHMIDTK"}, {"SCHMIDT "}, {"MEYER", "SCHMIDT,"},
      {"X"},       {"SCHMIDT", "SCHMI"},
  };
  for (const std::vector<std::string>& prefixes : cases) {
    bool walked = false;
    EXPECT_EQ(Walk(prefixes, &walked), Scanned(prefixes)) << prefixes[0];
    EXPECT_TRUE(walked) << prefixes[0];
  }
  bool walked = false;
  EXPECT_EQ(Walk({"SCHMIDT"}, &walked), (std::vector<int32_t>{1, 2, 4, 6, 7}));
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
}

// Where the index is not known to hold every client the walk declines and
// visits nothing: the caller reads the data file.
TEST_F(NamePrefixWalkTest, DeclinesWhereTheIndexMayMissAClient) {
  struct Case {
    const char* what;
    std::function<void()> before;
    bool beside_writer;
  };
  const Case cases[] = {
      {"no mark (not closed in order)", [] { EraseDosFile(CloseMarkFileName("TEST")); }, false},
      {"a writer has the database", [] {}, true},
      {"a client left out of the indexes for a taken RefNo", [this] {
         // Record 7 gets the RefNo of record 1; the next open rebuilds the
         // indexes without it and closes in order.
         std::string dbc = h_.FileBytes("TEST.DBC");
         dbc.replace(7 * 529 + 61, 6, std::string("\x05    1", 6));
         h_.PutFile("TEST.DBC", dbc);
         RepairListener listener;
         ASSERT_TRUE(OpenAndRepair(Files(), "TEST", listener).status.Done());
         ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
         ASSERT_TRUE(ClosedInOrder("TEST"));
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeClients();
    c.before();
    const OpenOutcome opened = c.beside_writer ? OpenDatabaseFilesBesideWriter(Files(), "TEST")
                                               : OpenDatabaseFilesForReading(Files(), "TEST");
    ASSERT_TRUE(opened.AllOpened());
    bool walked = true;
    EXPECT_TRUE(Walk({"SCHMIDT"}, &walked).empty());
    EXPECT_FALSE(walked);
    // Reading the data file finds the left-out client all the same.
    EXPECT_EQ(Scanned({"SCHMIDT"}), (std::vector<int32_t>{1, 2, 4, 6, 7}));
    ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
    CreateDatabaseFiles(Files(), "TEST");
  }
}

}  // namespace
}  // namespace folix

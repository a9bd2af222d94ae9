// A batch of clients into a database without clients: the same data file,
// the same index entries and the same refusals as storing them one by one,
// and a database that passes the check.
#include "store/bulk_store.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "store/database_check.h"
#include "store_fixture.h"

namespace folix {
namespace {

class BulkStoreTest : public StoreTest {
 protected:
  // The clients to store: some RefNos out of range or repeated.
  static std::vector<ClientRecord> Rows() {
    std::vector<ClientRecord> rows;
    for (int i = 1; i <= 3000; ++i) {
      const int ref = i % 500 == 0 ? 70000 : (i % 7 == 0 ? i - 3 : i);
      rows.push_back(Client(std::to_string(ref), "Name " + std::to_string(i % 97),
                            "19" + std::to_string(50 + i % 40) + "0101"));
    }
    return rows;
  }
  std::vector<std::string> Files4() {
    return {h_.FileBytes("TEST.DBC"), h_.FileBytes("TEST.IXR"), h_.FileBytes("TEST.IXD"),
            h_.FileBytes("TEST.IXN")};
  }
};

TEST_F(BulkStoreTest, StoresWhatInsertClientStoresAndRefusesTheSame) {
  // One by one first, into a second database.
  RecordFile data;
  IndexTree ref, date, name;
  DatabaseFiles single{data, ref, date, name};
  CreateDatabaseFiles(single, "ONE");
  std::vector<StoreOutcome> want;
  for (ClientRecord r : Rows()) {
    int32_t n = 0;
    want.push_back(InsertClient(single, &r, &n));
  }
  ASSERT_TRUE(BulkStore::Fits(Files()));
  BulkStore batch(Files());
  std::vector<StoreOutcome> got;
  for (ClientRecord r : Rows()) {
    int32_t n = 0;
    got.push_back(batch.Insert(&r, &n));
  }
  batch.Finish();
  EXPECT_EQ(got, want);
  EXPECT_EQ(Entries(RefIndex), Entries(ref));
  EXPECT_EQ(Entries(DateIndex), Entries(date));
  EXPECT_EQ(Entries(NameIndex), Entries(name));
  FlushDatabaseFiles(Files());
  FlushDatabaseFiles(single);
  EXPECT_TRUE(h_.FileBytes("TEST.DBC") == h_.FileBytes("ONE.DBC"));
  CloseDatabaseFiles(single);
  CloseDatabaseFiles(Files());
  DatabaseCheck check = CheckDatabase("TEST");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, check.index_keys[0]);
  OpenDatabaseFiles(Files(), "TEST");
  // Later changes work on the built indexes.
  EXPECT_GT(Add("65000", "Zebra"), 0);
  EXPECT_EQ(Add("1", "Again"), 0);  // taken
}

TEST_F(BulkStoreTest, ReusesFreedRecordsFirstThenAppends) {
  const int32_t a = Add("1", "A");
  const int32_t b = Add("2", "B");
  Add("3", "C");
  ASSERT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kDone);
  ASSERT_EQ(DeleteClient(Files(), b, nullptr), StoreOutcome::kDone);
  int32_t n = 0;
  ClientRecord third = Read(3);
  ASSERT_EQ(DeleteClient(Files(), 3, &third), StoreOutcome::kDone);
  ASSERT_TRUE(BulkStore::Fits(Files()));
  BulkStore batch(Files());
  std::vector<int32_t> numbers;
  for (int i = 10; i < 16; ++i) {
    ClientRecord r = Client(std::to_string(i), "N");
    ASSERT_EQ(batch.Insert(&r, &n), StoreOutcome::kDone);
    numbers.push_back(n);
  }
  batch.Finish();
  EXPECT_EQ(numbers, (std::vector<int32_t>{3, b, a, 4, 5, 6}));
  EXPECT_EQ(Read(5).RefNo.View(), "   14");
  EXPECT_EQ(Entries(RefIndex).size(), 6u);
}

TEST_F(BulkStoreTest, ADatabaseWithClientsTakesNoBatch) {
  Add("1", "A");
  EXPECT_FALSE(BulkStore::Fits(Files()));
}

}  // namespace
}  // namespace folix

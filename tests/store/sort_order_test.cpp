// The walk orders: the index and the key each gives, and the walk itself.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/client_walk.h"
#include "store/sort_order.h"
#include "store/store_fixture.h"

namespace folix {
namespace {

// Checks that order numbers, indexes and keys agree with one another, and that walks hand over
// record numbers in the sequence each order promises. The expected keys are compared first with a
// literal table and then with the entries the store really wrote. The walk tests collect record
// numbers through callbacks, whose return value decides whether the walk goes on. Every test
// starts with the empty database that the fixture creates.
class SortOrderTest : public StoreTest {};

TEST_F(SortOrderTest, EachOrderGivesItsIndexAndTheKeyTheIndexHolds) {
  ClientRecord r = Client("42", "mcKay & Sons", "19990102");
  // Replaces the plain "42" with the right-aligned five-character form, which the RefNo key "
  // 42" is compared with.
  r.RefNo.Set(RefNoText(42));
  struct Case {
    int number;
    SortOrder order;
    IndexTree* index;
    // The name key is the first eight characters in upper case: "mcKay & Sons" gives "MCKAY & ",
    // with its final blank.
    std::string key;
  } cases[] = {
      {0, SortOrder::kName, &NameIndex, "MCKAY & "},
      {1, SortOrder::kRefNo, &RefIndex, "   42"},
      {2, SortOrder::kDate, &DateIndex, "19990102"},
      {3, SortOrder::kDeleted, nullptr, ""},
      {7, SortOrder::kDeleted, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Numbers 3 and 7 both give the deleted order, which has no index and an empty key.
    EXPECT_EQ(SortOrderOf(c.number), c.order);
    EXPECT_EQ(SortIndexOf(Files(), c.order), c.index);
    EXPECT_EQ(SortKeyOf(r, c.order), c.key);
  }
  // The keys are exactly those the store gave the indexes.
  int32_t n = 0;
  ASSERT_TRUE(InsertClient(Files(), &r, &n).Done());
  // The deleted order is left out because its index is null and is dereferenced below.
  for (SortOrder order : {SortOrder::kName, SortOrder::kRefNo, SortOrder::kDate}) {
    const auto entries = Entries(*SortIndexOf(Files(), order));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, SortKeyOf(r, order));
  }
}

TEST_F(SortOrderTest, WalksVisitTheClientsInEachOrder) {
  // The values make each order differ: names give a, b, c; RefNos 1, 3, 9 give b, c, a; dates
  // 1990, 1992, 1995 give c, b, a.
  const int32_t c = Add("3", "Cole", "19900101");
  const int32_t a = Add("9", "Able", "19950101");
  const int32_t b = Add("1", "Baker", "19920101");
  const int32_t d = Add("5", "Dean", "19910101");
  // Once deleted, this client may appear in the deleted walk only.
  ASSERT_TRUE(DeleteClient(Files(), d, nullptr).Done());
  const auto walk = [&](SortOrder order) {
    std::vector<int32_t> seen;
    const StoreStatus status = WalkClients(Files(), order, [&](const ClientRecord&, int32_t n) {
      seen.push_back(n);
      return true;
    });
    EXPECT_TRUE(status.Done());
    return seen;
  };
  EXPECT_EQ(walk(SortOrder::kName), (std::vector<int32_t>{a, b, c}));
  EXPECT_EQ(walk(SortOrder::kRefNo), (std::vector<int32_t>{b, c, a}));
  EXPECT_EQ(walk(SortOrder::kDate), (std::vector<int32_t>{c, b, a}));
  EXPECT_EQ(walk(SortOrder::kDeleted), (std::vector<int32_t>{d}));
  std::vector<int32_t> by_record;
  WalkClientsByRecord(Files(), [&](const ClientRecord&, int32_t n) {
    by_record.push_back(n);
    // The second visit makes the size 2 and returns false, so b, the third record, is never
    // reached.
    return by_record.size() < 2;  // stops after two
  });
  EXPECT_EQ(by_record, (std::vector<int32_t>{c, a}));
}

TEST_F(SortOrderTest, AnEntryOfNoClientInUseIsHandedToStray) {
  const int32_t a = Add("1", "Able");
  const int32_t b = Add("2", "Baker");
  // Mark b freed in the data file only, as a stale index leaves it.
  ClientRecord stale = Read(b);
  // A client in use has link 0. Writing the record directly leaves its index entries in place,
  // which DeleteClient would not.
  stale.SetLink(-1);
  WriteRecord(ClientData, b, &stale);
  std::vector<int32_t> seen, strays;
  const StoreStatus status = WalkClients(
      Files(), SortOrder::kName,
      [&](const ClientRecord&, int32_t n) {
        seen.push_back(n);
        return true;
      },
      [&](int32_t n) { strays.push_back(n); });
  // A stray entry is no failure of the walk.
  EXPECT_TRUE(status.Done());
  EXPECT_EQ(seen, (std::vector<int32_t>{a}));
  EXPECT_EQ(strays, (std::vector<int32_t>{b}));
}

}  // namespace
}  // namespace folix

// The one store path: inserting, modifying and deleting clients with their
// three keys, and the reuse of freed records.
#include <cstring>

#include "engine/page_buffer.h"
#include "store/store_fixture.h"

namespace folix {
namespace {

using EntryList = std::vector<std::pair<std::string, int32_t>>;

// True when a page of `index` was changed since the last flush.
bool HasDirtyPage(const IndexTree& index) {
  // The page buffer is shared by the indexes, so a slot counts only when its owner is this very
  // tree. Adding clients dirties pages too, so the answer tells about one change only when
  // FlushDatabaseFiles ran just before it.
  for (int i = 0; i < kPageSlots; ++i) {
    if (PageStack[i].owner == &index && PageStack[i].dirty) return true;
  }
  return false;
}

TEST_F(StoreTest, InsertStoresTheRecordAndItsThreeKeys) {
  ClientRecord r = Client("7", "Smith & Sons");
  int32_t n = 0;
  ASSERT_EQ(InsertClient(Files(), &r, &n), StoreOutcome::kDone);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(r.RefNo.Text(), "    7");  // the stored form
  // Record 0 is the file's header and counts as a record, so one client makes 2 and the first
  // client is record 1.
  EXPECT_EQ(RecordCount(ClientData), 2);
  ClientRecord stored = Read(1);
  // The whole record is compared, so InsertClient must hand back in `r` exactly what it wrote, the
  // right-aligned RefNo included.
  EXPECT_EQ(std::memcmp(&stored, &r, sizeof r), 0);
  EXPECT_EQ(stored.Link(), 0);
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    7", 1}}));
  // A name key is the first eight characters in capitals: "Smith & Sons" gives "SMITH & ", with
  // its trailing space.
  EXPECT_EQ(Entries(NameIndex), (EntryList{{"SMITH & ", 1}}));
  EXPECT_EQ(Entries(DateIndex), (EntryList{{"19900105", 1}}));
}

TEST_F(StoreTest, InsertRefusesRefNosOutsideTheRange) {
  // The range is 1 to 65535. "65536" and "99999" fit the five characters but lie above it; blanks,
  // a letter or a sign make no number at all.
  for (const char* ref : {"0", "65536", "     ", "12A", "-1", "99999"}) {
    ClientRecord r = Client(ref, "Nobody");
    int32_t n = 42;
    EXPECT_EQ(InsertClient(Files(), &r, &n), StoreOutcome::kRefNoOutOfRange) << ref;
    // A refusal leaves the caller's record number alone and takes no record: the count stays at
    // the header's 1, and the next client gets record 1.
    EXPECT_EQ(n, 42);
  }
  EXPECT_EQ(RecordCount(ClientData), 1);
  EXPECT_TRUE(Entries(RefIndex).empty());
  EXPECT_EQ(Add("1", "First"), 1);
  EXPECT_EQ(Add("65535", "Last"), 2);
}

TEST_F(StoreTest, InsertRefusesADuplicateRefNo) {
  ASSERT_EQ(Add("12", "First"), 1);
  ClientRecord r = Client("   12", "Second");
  int32_t n = 0;
  EXPECT_EQ(InsertClient(Files(), &r, &n), StoreOutcome::kDuplicateRefNo);
  // Both forms become the key "   12" before the lookup, so the padding a caller uses cannot get a
  // second client past the check.
  EXPECT_EQ(InsertClient(Files(), &(r = Client("12", "Third")), &n),
            StoreOutcome::kDuplicateRefNo);  // the same number in another form
  EXPECT_EQ(RecordCount(ClientData), 2);
  EXPECT_EQ(Entries(NameIndex).size(), 1u);
}

TEST_F(StoreTest, FreeRefNoIsOneAboveTheHighestOrTheLowestGapAfter65535) {
  struct Case {
    std::vector<const char*> in_use;
    uint32_t free;
  };
  // While 65535 is free the answer is the highest number plus one, gaps or not: 5, 6, 100 give
  // 101, not 1. Once 65535 is taken nothing lies above it, and the lowest gap counts: 1, 2, 3,
  // 65535 give 4.
  const Case cases[] = {
      {{}, 1},
      {{"5", "6", "100"}, 101},
      {{"4", "5", "6", "100"}, 101},  // a number below the others stored
      {{"7", "65535"}, 1},
      {{"1", "7", "65535"}, 2},
      {{"65535", "3", "1", "2"}, 4},
      {{"1", "2", "65534", "65535"}, 3},
  };
  for (const Case& c : cases) {
    CloseDatabaseFiles(Files());
    CreateDatabaseFiles(Files(), "TEST");
    for (const char* ref : c.in_use) ASSERT_GT(Add(ref, "Client"), 0) << ref;
    EXPECT_EQ(FreeRefNo(Files()), c.free) << c.in_use.size() << " in use";
    // Stepping past an index's last entry leaves EngineOk false; FreeRefNo must not pass such a
    // state on to its caller.
    EXPECT_TRUE(EngineOk);
  }
}

TEST_F(StoreTest, FreeRefNoIsZeroWhenEveryRefNoIsTaken) {
  for (uint32_t n = 1; n <= kMaxRefNo; ++n) {
    ClientRecord r = Client(std::to_string(n), "C");
    int32_t rec_no = 0;
    ASSERT_EQ(InsertClient(Files(), &r, &rec_no), StoreOutcome::kDone) << n;
  }
  EXPECT_EQ(FreeRefNo(Files()), 0u);
  // DeleteClient takes a record number, not a RefNo. The clients were stored in order from 1, so
  // record 40000 holds RefNo 40000, which becomes the only gap.
  ASSERT_EQ(DeleteClient(Files(), 40000, nullptr), StoreOutcome::kDone);
  EXPECT_EQ(FreeRefNo(Files()), 40000u);
}

TEST_F(StoreTest, ModifyingOnlyTheAddressLeavesTheIndexesUntouched) {
  int32_t n = Add("5", "Smithers");
  ClientRecord old_record = Read(n);
  // Writes out the pages Add dirtied; without this the three checks below would see the insert's
  // changes instead of the modify's.
  FlushDatabaseFiles(Files());
  ClientRecord r = old_record;
  r.Address2.Set("Springfield");
  ASSERT_EQ(ModifyClient(Files(), old_record, &r, n), StoreOutcome::kDone);
  EXPECT_EQ(Read(n).Address2.Text(), "Springfield");
  EXPECT_FALSE(HasDirtyPage(RefIndex));
  EXPECT_FALSE(HasDirtyPage(NameIndex));
  EXPECT_FALSE(HasDirtyPage(DateIndex));
}

TEST_F(StoreTest, ModifyReplacesOnlyTheKeysThatChanged) {
  int32_t a = Add("5", "Smithers", "19900105");
  int32_t b = Add("6", "Jones", "19910101");
  ClientRecord old_record = Read(a);
  ClientRecord r = old_record;
  r.RefNo.Set("9");
  r.EntryDate.Set("20000229");
  r.Name.Set("Brown" + std::string(51, ' '));
  ASSERT_EQ(ModifyClient(Files(), old_record, &r, a), StoreOutcome::kDone);
  EXPECT_EQ(r.RefNo.Text(), "    9");
  // Entries come in key order, not record order: "    9" sorts after "    6", so record `a` now
  // follows `b`.
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    6", b}, {"    9", a}}));
  EXPECT_EQ(Entries(DateIndex), (EntryList{{"19910101", b}, {"20000229", a}}));
  EXPECT_EQ(Entries(NameIndex), (EntryList{{"BROWN   ", a}, {"JONES   ", b}}));
  EXPECT_EQ(Read(a).RefNo.Text(), "    9");
}

// ModifyClient goes by the name field, not by the key made from it. "Smithers" and "SMITHERS"
// differ as names but share one key, so the entry is written anew with the same content and only
// the name index gets a dirty page.
TEST_F(StoreTest, ANameChangeRewritesTheNameKeyEvenWhenItStaysTheSame) {
  int32_t n = Add("5", "Smithers");
  ClientRecord old_record = Read(n);
  FlushDatabaseFiles(Files());
  ClientRecord r = old_record;
  r.Name.Set("SMITHERS" + std::string(48, ' '));
  ASSERT_EQ(ModifyClient(Files(), old_record, &r, n), StoreOutcome::kDone);
  EXPECT_TRUE(HasDirtyPage(NameIndex));
  EXPECT_FALSE(HasDirtyPage(RefIndex));
  EXPECT_FALSE(HasDirtyPage(DateIndex));
  EXPECT_EQ(Entries(NameIndex), (EntryList{{"SMITHERS", n}}));
}

TEST_F(StoreTest, ModifyToARefNoInUsePutsTheOldOneBack) {
  int32_t a = Add("5", "Able");
  Add("6", "Baker");
  ClientRecord old_record = Read(a);
  ClientRecord r = old_record;
  r.RefNo.Set("6");
  r.Address3.Set("changed");
  EXPECT_EQ(ModifyClient(Files(), old_record, &r, a), StoreOutcome::kDuplicateRefNo);
  // Only the RefNo is put back in the caller's record; the new Address3 stays in `r`, while the
  // file still holds the blank one.
  EXPECT_EQ(r.RefNo.Text(), "    5");
  EXPECT_EQ(Read(a).Address3.Text(), std::string(56, ' '));  // nothing stored
  r.RefNo.Set("70000");
  EXPECT_EQ(ModifyClient(Files(), old_record, &r, a), StoreOutcome::kRefNoOutOfRange);
  EXPECT_EQ(Entries(RefIndex).size(), 2u);
}

TEST_F(StoreTest, DeleteRemovesTheKeysAndKeepsTheData) {
  int32_t a = Add("5", "Able");
  int32_t b = Add("6", "Baker");
  ClientRecord before = Read(b);
  ClientRecord deleted;
  ASSERT_EQ(DeleteClient(Files(), b, &deleted), StoreOutcome::kDone);
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    5", a}}));
  EXPECT_EQ(Entries(NameIndex), (EntryList{{"ABLE    ", a}}));
  EXPECT_EQ(Entries(DateIndex), (EntryList{{"19900105", a}}));
  ClientRecord after = Read(b);
  EXPECT_EQ(after.Link(), -1);  // the chain was empty
  // The link is the record's first four bytes. Deleting overwrites only these, so everything from
  // byte 4 on must match the record as it was.
  EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(&after) + 4,
                        reinterpret_cast<char*>(&before) + 4, sizeof after - 4), 0);
  EXPECT_EQ(std::memcmp(&after, &deleted, sizeof after), 0);
  EXPECT_EQ(ClientData.FirstFree, b);
  EXPECT_EQ(ClientData.FreeCount, 1);
  EXPECT_EQ(UsedCount(ClientData), 1);
  ASSERT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kDone);
  // Freed records form a chain starting at FirstFree: `a` links to `b`, and `b` holds -1 as its
  // end.
  EXPECT_EQ(Read(a).Link(), b);  // links to the record freed before
  EXPECT_EQ(UsedCount(ClientData), 0);
}

TEST_F(StoreTest, DeleteLeavesTheRefNoEntryOfAnotherRecordWithTheSameRefNo) {
  const int32_t a = Add("5", "Abbott");
  const int32_t b = Add("6", "Baker");
  // Record b given a's RefNo behind the store's back, as two records with
  // one RefNo are found after a rebuild: the RefNo entry stays a's.
  ClientRecord twin = Read(b);
  twin.RefNo.Set("    5");
  WriteRecord(ClientData, b, &twin);
  ASSERT_EQ(DeleteClient(Files(), b, nullptr), StoreOutcome::kDone);
  // Record b now says "    5", and that entry names record a, so the delete leaves it. The entry "
  // 6" stays as well, since nothing in the record leads to it any more; b's name key is removed as
  // usual.
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    5", a}, {"    6", b}}));
  EXPECT_EQ(Entries(NameIndex), (EntryList{{"ABBOTT  ", a}}));
  ASSERT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kDone);
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    6", b}}));
}

TEST_F(StoreTest, DeleteRefusesWhatIsNoClientInUse) {
  int32_t a = Add("5", "Able");
  ASSERT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kDone);
  // Freeing a record twice would link it to itself, as it is already FirstFree. The other numbers
  // are the header (0), one past the last record (2) and a negative one.
  EXPECT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kNotFound);
  EXPECT_EQ(DeleteClient(Files(), 0, nullptr), StoreOutcome::kNotFound);
  EXPECT_EQ(DeleteClient(Files(), 2, nullptr), StoreOutcome::kNotFound);
  EXPECT_EQ(DeleteClient(Files(), -1, nullptr), StoreOutcome::kNotFound);
  EXPECT_EQ(ClientData.FreeCount, 1);
  EXPECT_EQ(ClientData.FirstFree, a);
}

TEST_F(StoreTest, FreedRecordsAreReusedLastFreedFirst) {
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(Add(std::to_string(i), "C" + std::to_string(i)), i);
  ASSERT_EQ(DeleteClient(Files(), 5, nullptr), StoreOutcome::kDone);
  ASSERT_EQ(DeleteClient(Files(), 9, nullptr), StoreOutcome::kDone);
  EXPECT_EQ(Read(9).Link(), 5);
  EXPECT_EQ(Read(5).Link(), -1);
  // The chain is 9, then 5, then -1, so the new clients take 9 and 5. With the chain empty the
  // third is appended after record 10, as 11.
  EXPECT_EQ(Add("100", "New1"), 9);
  EXPECT_EQ(Add("101", "New2"), 5);
  EXPECT_EQ(Add("102", "New3"), 11);
  EXPECT_EQ(ClientData.FreeCount, 0);
  // A reused record gets link 0, the value of a client in use, in place of its chain link.
  EXPECT_EQ(Read(9).Link(), 0);
  // Ten clients less two deleted plus three added.
  EXPECT_EQ(Entries(RefIndex).size(), 11u);
}

TEST_F(StoreTest, FindByRefNo) {
  Add("5", "Able");
  int32_t b = Add("6", "Baker");
  ClientRecord r;
  int32_t n = 0;
  ASSERT_TRUE(FindClientByRefNo(Files(), 6, &r, &n));
  EXPECT_EQ(n, b);
  EXPECT_EQ(r.Name.Text().substr(0, 5), "Baker");
  EXPECT_FALSE(FindClientByRefNo(Files(), 7, &r, &n));
  EXPECT_FALSE(FindClientByRefNo(Files(), 0, &r, &n));
  DeleteClient(Files(), b, nullptr);
  EXPECT_FALSE(FindClientByRefNo(Files(), 6, &r, &n));
}

TEST_F(StoreTest, TheFourFilesReopenWithWhatWasStored) {
  Add("5", "Able");
  Add("6", "Baker");
  DeleteClient(Files(), 1, nullptr);
  CloseDatabaseFiles(Files());
  OpenOutcome outcome = OpenDatabaseFiles(Files(), "TEST");
  ASSERT_TRUE(outcome.AllOpened());
  EXPECT_EQ(UsedCount(ClientData), 1);
  // The free chain is kept in the data file itself, so a reopened database still reuses record 1
  // before it appends.
  EXPECT_EQ(ClientData.FirstFree, 1);
  EXPECT_EQ(Entries(RefIndex), (EntryList{{"    6", 2}}));
  EXPECT_EQ(Add("7", "Charlie"), 1);
}

TEST_F(StoreTest, OpeningReportsMissingFiles) {
  CloseDatabaseFiles(Files());
  std::remove("TEST.IXN");
  OpenOutcome outcome = OpenDatabaseFiles(Files(), "TEST");
  EXPECT_TRUE(outcome.data_opened);
  EXPECT_TRUE(outcome.ref_opened);
  EXPECT_TRUE(outcome.date_opened);
  EXPECT_FALSE(outcome.name_opened);
  // Each file is opened on its own: a missing index is reported in the outcome but leaves EngineOk
  // true, whereas a missing data file, below, turns it false.
  EXPECT_TRUE(EngineOk);
  CloseDatabaseFiles(Files());
  outcome = OpenDatabaseFiles(Files(), "NONE");
  EXPECT_FALSE(outcome.data_opened);
  EXPECT_FALSE(EngineOk);
}

}  // namespace
}  // namespace folix

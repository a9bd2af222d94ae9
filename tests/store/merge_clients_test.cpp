// Adding the clients of another database: what is stored, what is refused,
// the flush rhythm, and another database that is damaged or unreadable.
#include "store/merge_clients.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "store/other_database.h"
#include "support/client_fixture.h"
#include "platform/file_faults.h"
#include "support/headless.h"

namespace folix {
namespace {

// Builds small databases in the working directory, merges OTHER into the current one and compares
// the returned counts with what CheckDatabase then finds in the files. The usual order is
// MakeClientsDatabase for OTHER, OpenShop, then Merge, which leaves both databases closed so that
// the files can be checked by name. Tests that need other hooks, or a handle held open across a
// change to the file, call OpenOtherDatabase and MergeClients themselves and close things in the
// same order. The current database is reached through CurrentDatabaseFiles() throughout, so
// whichever one was opened last receives the clients.
class MergeTest : public ::testing::Test {
 protected:
  // Opens SHOP (created with the RefNos `refs`) as the current database.
  void OpenShop(const std::vector<uint32_t>& refs = {}) {
    MakeClientsDatabase("SHOP", refs);
    OpenDatabaseFiles(CurrentDatabaseFiles(), "SHOP");
  }
  // Merges OTHER into the open SHOP, noting every refusal; closes SHOP.
  MergeOutcome Merge(bool stop_at_first_refusal = false) {
    OtherDatabase other;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand
    // in a function that returns MergeOutcome.
    EXPECT_TRUE(OpenOtherDatabase(other, "OTHER.DBC").Done());
    MergeHooks hooks;
    hooks.refused = [&](const ClientRecord& r, int32_t rec_no, StoreOutcome why) {
      refusals_.push_back({rec_no, why, r.Name.Text()});
      // The hook's result steers the merge: false ends it after this refusal, true goes on to the
      // next record.
      return !stop_at_first_refusal;
    };
    MergeOutcome outcome = MergeClients(CurrentDatabaseFiles(), other, hooks);
    CloseOtherDatabase(other);
    // Closed before returning because the tests go on to check or reopen the database by its base
    // name.
    CloseDatabaseFiles(CurrentDatabaseFiles());
    return outcome;
  }
  // One call of the refused hook. rec_no is the record's number in OTHER, not in SHOP; the name is
  // kept as a string of its own so that it outlives the record handed to the hook.
  struct Refusal {
    int32_t rec_no;
    StoreOutcome why;
    std::string name;
  };
  // Grows with each Merge and is not emptied by it; a test that merges twice must save and clear
  // it in between.
  std::vector<Refusal> refusals_;
  Headless h_;
};

TEST_F(MergeTest, ClientsInUseAreAddedAndDeletedOnesLeftOut) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4}, {4});
  const std::string before = h_.FileBytes("OTHER.DBC");
  OpenShop();
  MergeOutcome outcome = Merge();
  // Four records less the deleted RefNo 4. The deleted one counts neither as a duplicate nor as a
  // refusal.
  EXPECT_EQ(outcome.inserted, 3);
  EXPECT_EQ(outcome.duplicates, 0);
  EXPECT_TRUE(outcome.read.Done());
  EXPECT_TRUE(outcome.store.Done());
  EXPECT_TRUE(refusals_.empty());
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 3);
  EXPECT_EQ(check.index_keys[0], 3);
  EXPECT_EQ(h_.FileBytes("OTHER.DBC"), before);  // only read
}

TEST_F(MergeTest, TakenRefNosAreRefusedAndHandedToTheCaller) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4});
  OpenShop({2, 3});
  MergeOutcome outcome = Merge();
  EXPECT_EQ(outcome.inserted, 2);
  EXPECT_EQ(outcome.duplicates, 2);
  ASSERT_EQ(refusals_.size(), 2u);
  EXPECT_EQ(refusals_[0].rec_no, 2);
  EXPECT_EQ(refusals_[0].why, StoreOutcome::kDuplicateRefNo);
  // The clients made for a database are named after it and their RefNo, so the name shows which
  // record the hook was given. Only the start is compared, as more text may follow.
  EXPECT_EQ(refusals_[0].name.substr(0, 7), "OTHER 2");
  EXPECT_EQ(refusals_[1].rec_no, 3);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 4);
}

TEST_F(MergeTest, TheCallerCanStopTheAdding) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4, 5});
  OpenShop({2});
  MergeOutcome outcome = Merge(/*stop_at_first_refusal=*/true);
  EXPECT_TRUE(outcome.stopped);
  // Record 1 is stored, record 2 meets the RefNo already in SHOP and the hook returns false, so
  // records 3 to 5 are not added. SHOP ends with its own client and one new one.
  EXPECT_EQ(outcome.inserted, 1);
  EXPECT_EQ(CheckDatabase("SHOP").clients, 2);
}

TEST_F(MergeTest, ARefNoOutOfRangeIsRefused) {
  MakeClientsDatabase("OTHER", {1, 2});
  {  // record 2 gets a RefNo no client may have
    RecordFile data;
    OpenDataFile(data, "OTHER.DBC", kClientRecordSize);
    ClientRecord r;
    ReadRecord(data, 2, &r);
    r.RefNo.Set("    0");
    WriteRecord(data, 2, &r);
    CloseDataFile(data);
  }
  OpenShop();
  MergeOutcome outcome = Merge();
  EXPECT_EQ(outcome.inserted, 1);
  // An impossible RefNo is counted in refused, apart from duplicates, though both kinds reach the
  // same hook.
  EXPECT_EQ(outcome.refused, 1);
  ASSERT_EQ(refusals_.size(), 1u);
  EXPECT_EQ(refusals_[0].why, StoreOutcome::kRefNoOutOfRange);
}

TEST_F(MergeTest, ARecordNeverWrittenIsNoClient) {
  MakeClientsDatabase("OTHER", {1, 2, 3});
  {  // record 2 is all zero bytes, as a file cut short and padded leaves it
    RecordFile data;
    OpenDataFile(data, "OTHER.DBC", kClientRecordSize);
    ClientRecord zero;
    std::memset(&zero, 0, sizeof zero);
    WriteRecord(data, 2, &zero);
    CloseDataFile(data);
  }
  OpenShop();
  MergeOutcome outcome = Merge();
  EXPECT_EQ(outcome.inserted, 2);
  // A zero record is skipped silently: it is not counted as refused and the hook does not hear of
  // it, unlike a record in use with RefNo 0.
  EXPECT_EQ(outcome.refused, 0);
  EXPECT_TRUE(refusals_.empty());
  EXPECT_EQ(CheckDatabase("SHOP").clients, 2);
}

// A run of records of zero bytes written to the file (no hole the file
// system knows of) is passed over in whole blocks of about a mebibyte, not
// record after record, and the progress is still heard every thousand
// records on the way.
TEST_F(MergeTest, ARunOfZeroRecordsIsPassedOverInWholeBlocks) {
  MakeClientsDatabase("OTHER", {1, 2, 3});
  std::string data = h_.FileBytes("OTHER.DBC");
  // Record 0 is the header, so record n starts at n * 529 and the third client at byte 1587.
  const std::string last = data.substr(3 * 529, 529);  // the client of RefNo 3
  data.resize(3 * 529);
  // The zero records become records 3 to 20002 and the saved client moves to record 20003. It must
  // still be found there, which shows that the merge does not end at the zero run.
  data.append(size_t{20000} * 529, '\0');
  data += last;
  h_.PutFile("OTHER.DBC", data);
  OpenShop();
  OtherDatabase other;
  ASSERT_TRUE(OpenOtherDatabase(other, "OTHER.DBC").Done());
  std::vector<int32_t> heard;
  MergeHooks hooks;
  hooks.progress = [&heard](int32_t reached, int32_t) {
    heard.push_back(reached);
    return true;
  };
  SetFileFaults({});  // counts the reads from here on
  const MergeOutcome outcome = MergeClients(CurrentDatabaseFiles(), other, hooks);
  // Taken before the two closes so that only the merge's own file operations are counted.
  const FileOpCounts ops = FileOps();
  CloseOtherDatabase(other);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  EXPECT_EQ(outcome.inserted, 3);
  EXPECT_LE(ops.reads, 20);  // 10.6 MB: eleven blocks, and the current database's own reads
  // Records run to 20003, so the calls come at 1000, 2000 and so on to 20000; the last three
  // records bring no further call.
  ASSERT_EQ(heard.size(), 20u);
  EXPECT_EQ(heard.front(), 1000);
  EXPECT_EQ(heard.back(), 20000);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 3);
}

TEST_F(MergeTest, FilesOnDiskPassTheCheckAfterEachThousand) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 1; i <= 2500; ++i) refs.push_back(i);
  MakeClientsDatabase("OTHER", refs);
  OpenShop();
  OtherDatabase other;
  ASSERT_TRUE(OpenOtherDatabase(other, "OTHER.DBC").Done());
  std::vector<int32_t> flushes;
  MergeHooks hooks;
  hooks.flushed = [&](int32_t inserted) {
    flushes.push_back(inserted);
    // What stands on disk now, as a crash would leave it.
    const std::string snap = "AT" + std::to_string(inserted);
    // The data file and its three indexes are copied together while SHOP is still open, so each
    // snapshot shows whether they agree at that flush.
    for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) {
      std::filesystem::copy_file("SHOP" + std::string(ext), snap + ext);
    }
  };
  MergeOutcome outcome = MergeClients(CurrentDatabaseFiles(), other, hooks);
  CloseOtherDatabase(other);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  EXPECT_EQ(outcome.inserted, 2500);
  // Two full thousands, then the remaining 500 are flushed at the end.
  EXPECT_EQ(flushes, (std::vector<int32_t>{1000, 2000, 2500}));
  for (int32_t at : flushes) {
    SCOPED_TRACE(at);
    DatabaseCheck check = CheckDatabase("AT" + std::to_string(at));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(check.findings.empty()) << check.findings.front();
    EXPECT_EQ(check.clients, at);
    EXPECT_EQ(check.index_keys[2], at);
  }
}

TEST_F(MergeTest, AddingAgainStoresOnlyWhatIsMissing) {
  MakeClientsDatabase("OTHER", {1, 2, 3, 4, 5, 6});
  OpenShop({1, 2, 3});  // as if a crash had lost clients 4 to 6
  MergeOutcome outcome = Merge();
  // Clients 1 to 3 are refused by their RefNo and 4 to 6 are stored, so a broken-off merge can be
  // repeated without doubling anyone.
  EXPECT_EQ(outcome.inserted, 3);
  EXPECT_EQ(outcome.duplicates, 3);
  EXPECT_EQ(CheckDatabase("SHOP").clients, 6);
}

// The clients in use of database `base` (closed): RefNo and name by RefNo.
std::map<std::string, std::string> ClientsOf(const std::string& base) {
  std::map<std::string, std::string> clients;
  RecordFile data;
  OpenDataFile(data, base + ".DBC", kClientRecordSize);
  ClientRecord r;
  // Starts at 1 because record 0 is the header; RecordCount includes it, so the last record is
  // RecordCount - 1.
  for (int32_t n = 1; n < RecordCount(data); ++n) {
    ReadRecord(data, n, &r);
    if (IsClientInUse(r)) clients[std::string(r.RefNo.View())] = r.Name.Text();
  }
  CloseDataFile(data);
  return clients;
}

TEST_F(MergeTest, IntoAnEmptyDatabaseTheBatchStoresAndRefusesAsOneByOne) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 1; i <= 2600; ++i) refs.push_back(i);
  MakeClientsDatabase("OTHER", refs, {300});
  {  // duplicate RefNos: of the first thousand, within a later thousand, and
     // a RefNo whose first client comes before its own record
    RecordFile data;
    OpenDataFile(data, "OTHER.DBC", kClientRecordSize);
    // Pairs of record number and new RefNo. Records 1500 and 2000 repeat RefNos 5 and 1700 stored
    // earlier, record 1200 takes 2400 before record 2400 is reached, and record 10 gets the
    // impossible 0.
    for (const auto& [rec_no, ref] : {std::pair{1500, 5}, {2000, 1700}, {1200, 2400}, {10, 0}}) {
      ClientRecord r;
      ReadRecord(data, rec_no, &r);
      r.RefNo.Set(ref == 0 ? "    0" : std::to_string(ref));
      WriteRecord(data, rec_no, &r);
    }
    CloseDataFile(data);
  }
  // One by one: SHOP holds a client already, whose RefNo OTHER lacks.
  OpenShop({60000});
  const MergeOutcome one_by_one = Merge();
  const std::vector<Refusal> refused_one_by_one = refusals_;
  std::map<std::string, std::string> clients_one_by_one = ClientsOf("SHOP");
  // Takes out the client SHOP held beforehand, so that the map can be compared whole with SHOP2's,
  // which had none.
  ASSERT_EQ(clients_one_by_one.erase("60000"), 1u);
  // As one batch: SHOP2 holds no client.
  refusals_.clear();
  MakeClientsDatabase("SHOP2", {});
  OpenDatabaseFiles(CurrentDatabaseFiles(), "SHOP2");
  const MergeOutcome batch = Merge();

  // 2600 records less the deleted one, the RefNo 0 and three duplicates.
  EXPECT_EQ(batch.inserted, 2595);
  EXPECT_EQ(batch.inserted, one_by_one.inserted);
  EXPECT_EQ(batch.duplicates, 3);
  EXPECT_EQ(batch.duplicates, one_by_one.duplicates);
  EXPECT_EQ(batch.refused, 1);
  EXPECT_EQ(batch.refused, one_by_one.refused);
  ASSERT_EQ(refusals_.size(), refused_one_by_one.size());
  for (size_t i = 0; i < refusals_.size(); ++i) {
    EXPECT_EQ(refusals_[i].rec_no, refused_one_by_one[i].rec_no);
    EXPECT_EQ(refusals_[i].why, refused_one_by_one[i].why);
    EXPECT_EQ(refusals_[i].name, refused_one_by_one[i].name);
  }
  ASSERT_EQ(refusals_.size(), 4u);
  EXPECT_EQ(refusals_[0].rec_no, 10);
  EXPECT_EQ(refusals_[1].rec_no, 1500);
  EXPECT_EQ(refusals_[2].rec_no, 2000);
  EXPECT_EQ(refusals_[3].rec_no, 2400);  // record 1200 took its RefNo
  const std::map<std::string, std::string> clients = ClientsOf("SHOP2");
  EXPECT_EQ(clients, clients_one_by_one);
  // The RefNo belongs to the client of record 1200: the first record in file order wins. The key
  // has a leading blank because RefNos are held right-aligned in five characters.
  EXPECT_EQ(clients.at(" 2400").substr(0, 10), "OTHER 1200");
  DatabaseCheck check = CheckDatabase("SHOP2");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, 2595);
  EXPECT_EQ(check.index_keys[0], 2595);

  // The indexes built keep working for inserts and deletes.
  OpenDatabaseFiles(CurrentDatabaseFiles(), "SHOP2");
  // All three are free in SHOP2: 300 was deleted in OTHER and left out, 2601 lies past the last
  // one merged, and 60000 was only in SHOP.
  for (uint32_t ref : {300u, 2601u, 60000u}) {
    ClientRecord r = MakeClient("NEW " + std::to_string(ref), ref);
    int32_t n = 0;
    EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone) << ref;
  }
  ClientRecord r = MakeClient("AGAIN", 1700);
  int32_t n = 0;
  EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDuplicateRefNo);
  // Takes the first client, the two on either side of the first thousand and one near the end, so
  // deletes reach different parts of the built indexes.
  for (uint32_t ref : {1u, 1000u, 1001u, 2599u}) {
    ASSERT_EQ(FindClientByRefNo(CurrentDatabaseFiles(), ref, &r, &n), StoreOutcome::kDone) << ref;
    EXPECT_EQ(DeleteClient(CurrentDatabaseFiles(), n, nullptr), StoreOutcome::kDone) << ref;
  }
  EXPECT_EQ(FindClientByRefNo(CurrentDatabaseFiles(), 1000, &r, &n), StoreOutcome::kNotFound);
  ASSERT_EQ(FindClientByRefNo(CurrentDatabaseFiles(), 2601, &r, &n), StoreOutcome::kDone);
  EXPECT_EQ(r.Name.Text().substr(0, 8), "NEW 2601");
  CloseDatabaseFiles(CurrentDatabaseFiles());
  check = CheckDatabase("SHOP2");
  EXPECT_TRUE(check.findings.empty()) << check.findings.front();
  EXPECT_EQ(check.clients, 2595 + 3 - 4);
  EXPECT_EQ(check.index_keys[1], 2595 + 3 - 4);
  EXPECT_EQ(check.index_keys[2], 2595 + 3 - 4);
}

TEST_F(MergeTest, DamagedOrUnreadableOtherDatabasesAreRefusedOnOpen) {
  std::string header(kClientRecordSize, '\0');
  header[0] = header[1] = header[2] = header[3] = static_cast<char>(0xFF);  // FirstFree -1
  header[12] = static_cast<char>(273 & 0xFF);  // the record size of another file kind
  header[13] = static_cast<char>(273 >> 8);
  h_.PutFile("OTHERSZ.DBC", header + std::string(kClientRecordSize, ' '));
  // Shorter than one 529-byte record, so not even the header can be read in full.
  h_.PutFile("SHORT.DBC", std::string(100, '\0'));
  h_.PutFile("EMPTY.DBC", "");
  ASSERT_EQ(mkdir("DIR.DBC", 0755), 0);
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here; the open
  // must refuse it instead of hanging.
  ASSERT_EQ(mkfifo("FIFO.DBC", 0644), 0);
  struct Case {
    const char* name;
    StoreOutcome outcome;
    int code;
  };
  const Case cases[] = {
      {"OTHERSZ.DBC", StoreOutcome::kDamaged, 1003}, {"SHORT.DBC", StoreOutcome::kIoError, 100},
      {"EMPTY.DBC", StoreOutcome::kIoError, 100},    {"DIR.DBC", StoreOutcome::kIoError, 5},
      {"FIFO.DBC", StoreOutcome::kIoError, 5},       {"NONE.DBC", StoreOutcome::kIoError, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OtherDatabase other;
    const StoreStatus status = OpenOtherDatabase(other, c.name);
    EXPECT_EQ(status.outcome, c.outcome);
    EXPECT_EQ(status.code, c.code);
    EXPECT_EQ(status.file_name, c.name);
    // A refused open leaves nothing open, which is why the loop has no close.
    EXPECT_FALSE(OtherDatabaseIsOpen(other));
  }
}

TEST_F(MergeTest, AReadThatFailsStopsTheAddingAndKeepsWhatWasStored) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 1; i <= 200; ++i) refs.push_back(i);
  MakeClientsDatabase("OTHER", refs);
  OpenShop();
  OtherDatabase other;
  ASSERT_TRUE(OpenOtherDatabase(other, "OTHER.DBC").Done());
  // Leaves records 0 to 149, counting the header. The database was opened when it held 200
  // clients, so the merge still expects record 150 and fails there.
  ASSERT_EQ(truncate("OTHER.DBC", 150 * kClientRecordSize), 0);  // cut behind our back
  MergeOutcome outcome = MergeClients(CurrentDatabaseFiles(), other, {});
  CloseOtherDatabase(other);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  EXPECT_EQ(outcome.read.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(outcome.read.code, 100);
  EXPECT_EQ(outcome.read.record, 150);
  EXPECT_EQ(outcome.read.file_name, "OTHER.DBC");
  // Reading OTHER and storing into SHOP have separate statuses; a failed read leaves the store's
  // one done, and the 149 clients before the cut remain.
  EXPECT_TRUE(outcome.store.Done());
  EXPECT_EQ(outcome.inserted, 149);
  DatabaseCheck check = CheckDatabase("SHOP");
  EXPECT_TRUE(check.findings.empty());
  EXPECT_EQ(check.clients, 149);
}

TEST_F(MergeTest, HostileFreeCountGivesAUsedCountWithinTheFile) {
  MakeClientsDatabase("OTHER", {1, 2});
  std::string bytes = h_.FileBytes("OTHER.DBC");
  bytes[4] = bytes[5] = bytes[6] = static_cast<char>(0xFF);  // FreeCount huge
  // With the three bytes before it this makes 0x7FFFFFFF, the low byte being first: 2147483647
  // free records in a file that has two.
  bytes[7] = 0x7F;
  h_.PutFile("OTHER.DBC", bytes);
  OtherDatabase other;
  ASSERT_TRUE(OpenOtherDatabase(other, "OTHER.DBC").Done());
  EXPECT_EQ(OtherRecordCount(other), 3);
  // Subtracting the claimed free count would go far below zero, so the result is held at 0.
  EXPECT_EQ(OtherUsedCount(other), 0);
  ClientRecord r;
  // Record 0 is the header and 3 is one past the end; both are refused like a failed read, leaving
  // 1 and 2 as valid numbers.
  EXPECT_EQ(ReadOtherClient(other, 0, &r).code, 100);
  EXPECT_EQ(ReadOtherClient(other, 3, &r).code, 100);
  EXPECT_TRUE(ReadOtherClient(other, 2, &r).Done());
}

TEST_F(MergeTest, ALinkToTheCurrentDatabaseIsTheSameFile) {
  OpenShop({1});
  // A hard link gives one file two names, so comparing names would not reveal that the database is
  // about to be merged into itself.
  ASSERT_EQ(link("SHOP.DBC", "ALIAS.DBC"), 0);
  OtherDatabase other;
  ASSERT_TRUE(OpenOtherDatabase(other, "ALIAS.DBC").Done());
  EXPECT_TRUE(SameFileAs(other, ClientData.file));
  CloseOtherDatabase(other);
  MakeClientsDatabase("OTHER", {1});
  ASSERT_TRUE(OpenOtherDatabase(other, "other.dbc").Done());  // found whatever its case
  // OTHER holds a client with the same RefNo, but it is a file of its own, and that is what
  // counts.
  EXPECT_FALSE(SameFileAs(other, ClientData.file));
  CloseOtherDatabase(other);
  CloseDatabaseFiles(CurrentDatabaseFiles());
}

}  // namespace
}  // namespace folix

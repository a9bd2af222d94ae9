// Opening a database whose free chain or indexes a run that did not end in
// order left stale: each stale state is repaired from the data file and
// told with a notice; a sound database is left exactly as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "input/messages.h"
#include "screen/boxes.h"
#include "shell/database.h"
#include "shell/database_repair.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_check.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

constexpr char kBase[] = "SHOP";

// Stores a client in the open database; returns its record number.
int32_t Insert(const std::string& name, uint32_t ref_no) {
  ClientRecord r = MakeClient(name, ref_no);
  int32_t n = 0;
  EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
  return n;
}

// Deletes the client with `ref_no` from the open database; its record number.
int32_t Delete(uint32_t ref_no) {
  ClientRecord r;
  int32_t n = 0;
  EXPECT_TRUE(FindClientByRefNo(CurrentDatabaseFiles(), ref_no, &r, &n));
  EXPECT_EQ(DeleteClient(CurrentDatabaseFiles(), n, nullptr), StoreOutcome::kDone);
  return n;
}

// What a killed program leaves: nothing buffered reaches the files.
void Crash() {
  ResetDatabaseFilesState();
  ResetEngineState();
}

int32_t HeaderField(const std::string& bytes, int offset) {
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

int32_t LinkOf(const std::string& bytes, int32_t rec_no) {
  return HeaderField(bytes, rec_no * kClientRecordSize);
}

class RepairTest : public ::testing::Test {
 protected:
  // Creates SHOP with clients RefNo 1..count (names CLIENT 1, ...), closed.
  void MakeShop(int count) {
    h_.Run([&] {
      CreateDatabaseFiles(CurrentDatabaseFiles(), kBase);
      for (int i = 1; i <= count; ++i) Insert("CLIENT " + std::to_string(i), i);
      CloseDatabaseFiles(CurrentDatabaseFiles());
    });
  }

  // Opens SHOP the way the program does, then closes it in order. True
  // when the repair notice was shown.
  bool OpenAndClose(const std::string& keys = "") {
    PresentLog log;
    log.AddKeys(keys);
    int code = h_.Run([] {
      InitScreenKit();
      OpenDatabase(kBase, false);
      EXPECT_TRUE(EngineOk);
      CloseDatabase();
    });
    messages_.clear();
    rebuilt_ = false;
    for (const ScreenImage& s : log.Presented()) {
      messages_ += s.RowText(25) + "\n";
      if (s.Contains("Rebuilding Client Index Files")) rebuilt_ = true;
    }
    EXPECT_EQ(code, 0) << messages_;
    return log.RowShowed(25, kRepairedNotice);
  }

  void ExpectSound() {
    DatabaseCheck check;
    h_.Run([&] { check = CheckDatabase(kBase); });
    std::string all;
    for (const std::string& f : check.findings) all += f + "\n";
    EXPECT_TRUE(check.findings.empty()) << all;
  }

  Headless h_;
  std::string messages_;
  bool rebuilt_ = false;
};

TEST_F(RepairTest, SoundDatabaseIsLeftAsItWas) {
  MakeShop(30);
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    Delete(7);
    Delete(12);
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
  std::string before[4] = {h_.FileBytes("SHOP.DBC"), h_.FileBytes("SHOP.IXR"),
                           h_.FileBytes("SHOP.IXD"), h_.FileBytes("SHOP.IXN")};
  EXPECT_FALSE(OpenAndClose());
  EXPECT_FALSE(rebuilt_);
  EXPECT_EQ(h_.FileBytes("SHOP.DBC"), before[0]);
  EXPECT_EQ(h_.FileBytes("SHOP.IXR"), before[1]);
  EXPECT_EQ(h_.FileBytes("SHOP.IXD"), before[2]);
  EXPECT_EQ(h_.FileBytes("SHOP.IXN"), before[3]);
}

TEST_F(RepairTest, ChainHeadInUseIsTakenOffTheChain) {
  MakeShop(10);
  int32_t reused = 0;
  h_.Run([&] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    Delete(9);
    FlushDatabaseFiles(CurrentDatabaseFiles());  // the header names record 9 free
    reused = Insert("NEWCOMER", 11);             // and the insert takes it
    Crash();
  });
  ASSERT_EQ(reused, 9);
  std::string data = h_.FileBytes("SHOP.DBC");
  ASSERT_EQ(HeaderField(data, 0), 9);  // stale: the head holds a client
  ASSERT_EQ(LinkOf(data, 9), 0);

  EXPECT_TRUE(OpenAndClose()) << messages_;
  EXPECT_TRUE(rebuilt_) << messages_;
  data = h_.FileBytes("SHOP.DBC");
  EXPECT_EQ(HeaderField(data, 0), -1);
  EXPECT_EQ(HeaderField(data, 4), 0);
  ExpectSound();

  // The next client goes to the end of the file, not over the newcomer.
  int32_t n = 0;
  h_.Run([&] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    n = Insert("LATER", 12);
    ClientRecord r;
    int32_t at = 0;
    EXPECT_TRUE(FindClientByRefNo(CurrentDatabaseFiles(), 11, &r, &at));
    EXPECT_EQ(at, 9);
    EXPECT_EQ(FieldText(r, ClientField::kName).substr(0, 8), "NEWCOMER");
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
  EXPECT_EQ(n, 11);
}

TEST_F(RepairTest, RecordsFreedAfterTheFlushJoinTheChainInTheirOrder) {
  MakeShop(12);
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    FlushDatabaseFiles(CurrentDatabaseFiles());  // nothing free on disk
    Delete(4);
    Delete(9);
    Crash();
  });
  std::string data = h_.FileBytes("SHOP.DBC");
  ASSERT_EQ(HeaderField(data, 0), -1);
  ASSERT_EQ(HeaderField(data, 4), 0);  // counts disagree with the records

  EXPECT_TRUE(OpenAndClose()) << messages_;
  data = h_.FileBytes("SHOP.DBC");
  EXPECT_EQ(HeaderField(data, 0), 9);  // freed last, reused first
  EXPECT_EQ(HeaderField(data, 4), 2);
  EXPECT_EQ(LinkOf(data, 9), 4);
  EXPECT_EQ(LinkOf(data, 4), -1);
  ExpectSound();
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    EXPECT_EQ(Insert("AGAIN A", 20), 9);
    EXPECT_EQ(Insert("AGAIN B", 21), 4);
    EXPECT_EQ(Insert("AGAIN C", 22), 13);
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
}

TEST_F(RepairTest, IndexMissingAClientIsRebuilt) {
  MakeShop(5);
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    Insert("APPENDED", 6);  // record 6 on disk, its keys only in memory
    FlushDataFile(ClientData);
    Crash();
  });
  EXPECT_TRUE(OpenAndClose()) << messages_;
  EXPECT_TRUE(rebuilt_);
  ExpectSound();
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    ClientRecord r;
    int32_t n = 0;
    EXPECT_TRUE(FindClientByRefNo(CurrentDatabaseFiles(), 6, &r, &n));
    EXPECT_EQ(n, 6);
    CloseDatabaseFiles(CurrentDatabaseFiles());
  });
}

TEST_F(RepairTest, IndexHoldingAFreedRecordIsRebuilt) {
  MakeShop(5);
  h_.Run([] {
    OpenDatabaseFiles(CurrentDatabaseFiles(), kBase);
    Delete(3);
    FlushDataFile(ClientData);  // the chain on disk is right, the indexes old
    Crash();
  });
  std::string data = h_.FileBytes("SHOP.DBC");
  ASSERT_EQ(HeaderField(data, 0), 3);
  EXPECT_TRUE(OpenAndClose()) << messages_;
  EXPECT_TRUE(rebuilt_);
  EXPECT_EQ(HeaderField(h_.FileBytes("SHOP.DBC"), 0), 3);
  ExpectSound();
}

TEST_F(RepairTest, DamagedIndexPageIsRebuilt) {
  MakeShop(60);  // two levels in each index
  std::string ixn = h_.FileBytes("SHOP.IXN");
  ixn[719 + 0] = 99;  // ItemCount of page 1 out of range
  h_.PutFile("SHOP.IXN", ixn);
  EXPECT_TRUE(OpenAndClose()) << messages_;
  EXPECT_TRUE(rebuilt_);
  ExpectSound();
}

TEST_F(RepairTest, FreedRecordsThatFormNoChainAreLinkedAnew) {
  MakeShop(6);
  // Records 2 and 5 both claim to end the chain; the header knows neither.
  std::string data = h_.FileBytes("SHOP.DBC");
  int32_t end = -1;
  std::memcpy(&data[2 * kClientRecordSize], &end, 4);
  std::memcpy(&data[5 * kClientRecordSize], &end, 4);
  h_.PutFile("SHOP.DBC", data);
  EXPECT_TRUE(OpenAndClose()) << messages_;
  data = h_.FileBytes("SHOP.DBC");
  EXPECT_EQ(HeaderField(data, 0), 2);
  EXPECT_EQ(HeaderField(data, 4), 2);
  EXPECT_EQ(LinkOf(data, 2), 5);
  EXPECT_EQ(LinkOf(data, 5), -1);
  // The client data of the freed records is kept for undeleting.
  EXPECT_EQ(data.substr(2 * kClientRecordSize + 5, 8), "CLIENT 2");
  ExpectSound();
}

TEST_F(RepairTest, ChainThatRunsIntoItselfIsLinkedAnew) {
  MakeShop(6);
  std::string data = h_.FileBytes("SHOP.DBC");
  int32_t to3 = 3, to4 = 4, head = 4, count = 2;
  std::memcpy(&data[3 * kClientRecordSize], &to4, 4);
  std::memcpy(&data[4 * kClientRecordSize], &to3, 4);
  std::memcpy(&data[0], &head, 4);
  std::memcpy(&data[4], &count, 4);
  h_.PutFile("SHOP.DBC", data);
  EXPECT_TRUE(OpenAndClose()) << messages_;
  data = h_.FileBytes("SHOP.DBC");
  EXPECT_EQ(HeaderField(data, 0), 3);
  EXPECT_EQ(LinkOf(data, 3), 4);
  EXPECT_EQ(LinkOf(data, 4), -1);
  ExpectSound();
}

TEST_F(RepairTest, DuplicateRefNoLeftOutByARebuildIsNoStaleIndex) {
  MakeShop(4);
  // Record 4 is given record 2's RefNo behind the program's back.
  std::string data = h_.FileBytes("SHOP.DBC");
  std::memcpy(&data[4 * kClientRecordSize + 61], "\x05    2", 6);
  h_.PutFile("SHOP.DBC", data);
  EXPECT_TRUE(OpenAndClose("<Enter>")) << messages_;  // the rebuild's "press any key"
  EXPECT_TRUE(rebuilt_);
  // Opened again, the indexes are what a rebuild makes: nothing to repair.
  EXPECT_FALSE(OpenAndClose()) << messages_;
  EXPECT_FALSE(rebuilt_);
}

}  // namespace
}  // namespace folix

// The database check: a sound database passes; each kind of damage is found.
#include "store/database_check.h"

#include "engine/index_update.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using folix::testing::ReadWholeFile;
using folix::testing::WriteWholeFile;

// Builds a database of 60 clients, deletes records 10 and 20, and then checks it either as it is
// or after one deliberate piece of damage. Damage goes in by two routes: through the open index
// and record calls, or by rewriting bytes of the closed files. The files are closed before the
// check reads them by name, and byte patches also wait for that close, so that a later write from
// the open database cannot replace them. Tests look for part of a finding's text, and print the
// whole list when it is absent.
class CheckTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The names repeat after seven clients, so one name key belongs to several records and a key
    // must be told apart by its record number.
    for (int i = 1; i <= 60; ++i) Add(std::to_string(i), "Client" + std::to_string(i % 7));
    DeleteClient(Files(), 10, nullptr);
    DeleteClient(Files(), 20, nullptr);
  }
  // Closes the database and checks it.
  DatabaseCheck Check() {
    CloseDatabaseFiles(Files());
    return CheckDatabase("TEST");
  }
  // True when some finding contains `text`.
  static bool Found(const DatabaseCheck& c, const std::string& text) {
    for (const std::string& f : c.findings) {
      if (f.find(text) != std::string::npos) return true;
    }
    return false;
  }
  static std::string Listing(const DatabaseCheck& c) {
    std::string all;
    for (const std::string& f : c.findings) all += f + "\n";
    return all;
  }
  // Overwrites bytes of a file.
  static void Patch(const std::string& name, size_t at, const std::string& bytes) {
    // The file is read whole, changed in memory and written back at the same length, so a patch
    // never adds damage to the size. The bounds assertion leaves this helper before anything is
    // written.
    std::string all = ReadWholeFile(name);
    ASSERT_LE(at + bytes.size(), all.size());
    all.replace(at, bytes.size(), bytes);
    WriteWholeFile(name, all);
  }
  static std::string Le32(int32_t v) {
    std::string s(4, '\0');
    // Lowest byte first, as the file headers hold their numbers: 20 becomes 14 00 00 00. The cast
    // to unsigned makes -1 come out as four FF bytes.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
  }
};

TEST_F(CheckTest, ASoundDatabasePasses) {
  DatabaseCheck c = Check();
  EXPECT_TRUE(c.findings.empty()) << Listing(c);
  // 60 added less 2 deleted leaves 58, and every index must hold one key for each of them.
  EXPECT_EQ(c.clients, 58);
  EXPECT_EQ(c.freed, 2);
  EXPECT_EQ(c.index_keys[0], 58);
  EXPECT_EQ(c.index_keys[1], 58);
  EXPECT_EQ(c.index_keys[2], 58);
}

TEST_F(CheckTest, AnEmptyDatabasePasses) {
  CloseDatabaseFiles(Files());
  CreateDatabaseFiles(Files(), "EMPTY");
  CloseDatabaseFiles(Files());
  DatabaseCheck c = CheckDatabase("EMPTY");
  EXPECT_TRUE(c.findings.empty()) << Listing(c);
  EXPECT_EQ(c.clients, 0);
}

TEST_F(CheckTest, AKeyMissingFromAnIndex) {
  int32_t ref = 5;
  std::string key = "CLIENT5 ";
  // Record 12 and others have the same key, so the record number picks the one to remove.
  RemoveKey(NameIndex, ref, key);
  ASSERT_TRUE(EngineOk);
  DatabaseCheck c = Check();
  EXPECT_TRUE(Found(c, "TEST.IXN: no key 'CLIENT5 ' for record 5")) << Listing(c);
  EXPECT_EQ(c.findings.size(), 1u);
}

TEST_F(CheckTest, AKeyForARecordNotInUse) {
  int32_t ref = 10;  // deleted
  std::string key = "19900105";
  // Deleting record 10 took its keys out; putting the date key back leaves an index entry that
  // points at a freed record.
  InsertKey(DateIndex, ref, key);
  DatabaseCheck c = Check();
  EXPECT_TRUE(Found(c, "TEST.IXD: key '19900105' for record 10")) << Listing(c);
}

TEST_F(CheckTest, ACycleInTheFreeChain) {
  CloseDatabaseFiles(Files());
  // Record 0 is the header, so record 10 starts at byte 5290, and its first four bytes are the
  // link. The chain then runs 20, 10, 20 without an end, and the check must still return.
  Patch("TEST.DBC", 10 * 529, Le32(20));  // record 10 links back to 20
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_FALSE(c.findings.empty());
  EXPECT_TRUE(Found(c, "TEST.DBC")) << Listing(c);
}

TEST_F(CheckTest, AFreeCountThatDisagrees) {
  CloseDatabaseFiles(Files());
  // The count at byte 4 now says 3 while the chain has two records.
  Patch("TEST.DBC", 4, Le32(3));
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.DBC")) << Listing(c);
}

TEST_F(CheckTest, ARecordMarkedFreedButNotOnTheChain) {
  CloseDatabaseFiles(Files());
  // A link of -1 marks the record as freed, but its keys remain in the indexes, so two different
  // findings are due.
  Patch("TEST.DBC", 30 * 529, Le32(-1));
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "record 30 is marked freed")) << Listing(c);
  EXPECT_TRUE(Found(c, "for record 30, which is no client in use")) << Listing(c);
}

TEST_F(CheckTest, AWrongRecordSizeInAHeader) {
  CloseDatabaseFiles(Files());
  // Low byte first: 0x024F is 2 * 256 + 79 = 591.
  Patch("TEST.IXR", 12, std::string("\x4F\x02", 2));  // 591
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.IXR: the header gives record size 591, expected 593")) << Listing(c);
}

TEST_F(CheckTest, APageWithAnImpossibleItemCount) {
  CloseDatabaseFiles(Files());
  Patch("TEST.IXR", 593 + 0, std::string(1, '\x32'));  // page 1 claims 50 items
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.IXR")) << Listing(c);
}

TEST_F(CheckTest, AFileThatIsNotWholeRecords) {
  CloseDatabaseFiles(Files());
  WriteWholeFile("TEST.DBC", ReadWholeFile("TEST.DBC") + "abc");
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.DBC: its size of")) << Listing(c);
}

TEST_F(CheckTest, AMissingIndexFile) {
  CloseDatabaseFiles(Files());
  std::remove("TEST.IXD");
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.IXD: the file is missing")) << Listing(c);
  // A missing index is reported once, not again as a missing key for each of the 58 clients.
  EXPECT_EQ(c.findings.size(), 1u);
}

TEST_F(CheckTest, ATruncatedDataFile) {
  CloseDatabaseFiles(Files());
  WriteWholeFile("TEST.DBC", ReadWholeFile("TEST.DBC").substr(0, 100));
  DatabaseCheck c = CheckDatabase("TEST");
  EXPECT_TRUE(Found(c, "TEST.DBC: shorter than its header")) << Listing(c);
}

TEST_F(CheckTest, TwoClientsWithOneRefNoAndBadFields) {
  ClientRecord r = Read(7);
  r.RefNo.Set("    8");
  r.EntryDate.Set("19900230");
  // Writing the record directly leaves the indexes with the old keys, so this test looks for its
  // three findings and does not count them.
  WriteRecord(ClientData, 7, &r);
  r = Read(9);
  r.Contact.length = 99;
  WriteRecord(ClientData, 9, &r);
  DatabaseCheck c = Check();
  EXPECT_TRUE(Found(c, "records 7 and 8 share RefNo '    8'")) << Listing(c);
  EXPECT_TRUE(Found(c, "record 7: EntryDate '19900230' is not a date that exists")) << Listing(c);
  EXPECT_TRUE(Found(c, "record 9: Contact has length 99")) << Listing(c);
}

TEST_F(CheckTest, ManyFindingsOfOneKindAreCounted) {
  CloseDatabaseFiles(Files());
  std::remove("TEST.IXN");
  CreateIndexFile(NameIndex, "TEST.IXN", 8, true);  // an empty name index
  CloseIndexFile(NameIndex);
  DatabaseCheck c = CheckDatabase("TEST");
  // All 58 clients lack a name key: 20 are listed and one closing line counts the other 38, which
  // makes 21.
  EXPECT_EQ(c.findings.size(), 21u) << Listing(c);
  EXPECT_TRUE(Found(c, "... and 38 more")) << Listing(c);
}

}  // namespace
}  // namespace folix

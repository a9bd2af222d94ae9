// Backup and compress through the utility menu: the renumbered copy with
// its fresh indexes, the name refused or confirmed, a copy that cannot be
// created or written.
#include "utility/backup_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "base/strings.h"
#include "support/folixdb_runner.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

class BackupTest : public UtilityTest {
 protected:
  // CLIENTS with clients 1 to 6, 2 and 5 deleted.
  void SetUp() override {
    MakeDatabase("CLIENTS", 6);
    OpenDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
    ASSERT_EQ(DeleteClient(CurrentDatabaseFiles(), 2, nullptr), StoreOutcome::kDone);
    ASSERT_EQ(DeleteClient(CurrentDatabaseFiles(), 5, nullptr), StoreOutcome::kDone);
    CloseDatabaseFiles(CurrentDatabaseFiles());
    ResetDatabaseFilesState();
  }

  // The bytes of the four files of CLIENTS.
  std::string ClientsBytes() const {
    std::string bytes;
    for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) bytes += h_.FileBytes(std::string("CLIENTS") + ext);
    return bytes;
  }

  // The names of the clients of `base` in record order, "-" for a freed
  // record.
  static std::string NamesOf(const std::string& base) {
    RecordFile data;
    OpenDataFile(data, DataFileName(base), kClientRecordSize);
    std::string names;
    ClientRecord r;
    for (int32_t n = 1; n < RecordCount(data); ++n) {
      ReadRecord(data, n, &r);
      names += r.Link() != 0 ? std::string("-") : std::string(TrimRightChar(' ', r.Name.View()));
      names += ";";
    }
    CloseDataFile(data);
    return names;
  }
};

TEST_F(BackupTest, TheCopyHoldsTheClientsInUseRenumbered) {
  const std::string before = ClientsBytes();
  EXPECT_EQ(Run("52<snap ask>back<Enter><snap done><Esc>0"), 0);
  const ScreenImage& ask = log_.Snap("ask");
  EXPECT_TRUE(ask.Contains("Backup and Compress Current Database: CLIENTS"));
  EXPECT_TRUE(ask.Contains("Please enter backup database name: "));
  EXPECT_EQ(ask.RowText(25).rfind("Press ESC to return to Utility Menu", 0), 0u);
  EXPECT_TRUE(log_.RowShowed(13, "Creating Backup Database and Index Files"));
  EXPECT_TRUE(log_.RowShowed(25, "Backup database and index files successfully created!"));
  EXPECT_TRUE(log_.Snap("done").Contains("Utility Menu for CLIENTS"));
  EXPECT_EQ(NamesOf("BACK"), "CLIENT 1;CLIENT 3;CLIENT 4;CLIENT 6;");
  const DatabaseCheck copy = CheckDatabase("BACK");
  EXPECT_TRUE(copy.findings.empty());
  EXPECT_EQ(copy.clients, 4);
  EXPECT_EQ(copy.freed, 0);
  EXPECT_EQ(copy.index_keys[0], 4);
  EXPECT_EQ(copy.index_keys[1], 4);
  EXPECT_EQ(copy.index_keys[2], 4);
  // The RefNo index leads to the new numbers: RefNo 6 is record 4.
  OpenDatabaseFiles(CurrentDatabaseFiles(), "BACK");
  ClientRecord found;
  int32_t rec_no = 0;
  EXPECT_TRUE(FindClientByRefNo(CurrentDatabaseFiles(), 6, &found, &rec_no));
  EXPECT_EQ(rec_no, 4);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  EXPECT_EQ(ClientsBytes(), before);
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(BackupTest, TheCurrentNameIsRefusedAndEscCreatesNothing) {
  EXPECT_EQ(Run("52clients<Enter><snap again><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Cannot backup database to itself!"));
  EXPECT_TRUE(log_.Snap("again").Contains("Please enter backup database name: "));
  EXPECT_FALSE(log_.RowShowed(25, "Backup database and index files successfully created!"));
  EXPECT_TRUE(Sound("CLIENTS"));
  // Only the four files of CLIENTS and the mark of its close in order.
  EXPECT_EQ(FindFiles("*.*").size(), 5u);
  EXPECT_EQ(FindFiles("CLIENTS.*").size(), 5u);
}

TEST_F(BackupTest, AnExistingCopyIsReplacedOnlyAfterY) {
  MakeDatabase("BACK", 9);
  const std::string old_copy = h_.FileBytes("BACK.DBC");
  // N: the name is asked again and nothing changes; then Y replaces it.
  EXPECT_EQ(Run("52back<Enter><snap asked>n<snap again><Esc><Esc>0"), 0);
  EXPECT_TRUE(log_.Snap("asked").RowText(25) ==
              "Database file exists, do you wish to overwrite (Y/N)?");
  EXPECT_TRUE(log_.Snap("again").Contains("Please enter backup database name: "));
  EXPECT_EQ(h_.FileBytes("BACK.DBC"), old_copy);
}

TEST_F(BackupTest, YesReplacesAllFourFiles) {
  MakeDatabase("BACK", 9);
  EXPECT_EQ(Run("52back<Enter>Y<Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "Backup database and index files successfully created!"));
  EXPECT_EQ(NamesOf("BACK"), "CLIENT 1;CLIENT 3;CLIENT 4;CLIENT 6;");
  EXPECT_EQ(CheckDatabase("BACK").index_keys[0], 4);
  EXPECT_TRUE(Sound("BACK"));
}

TEST_F(BackupTest, ALaterClientWithATakenRefNoIsCopiedWithoutKeys) {
  // Record 6 gets RefNo 1 too: it is copied (as record 4) but, as after a
  // rebuild, only record 1 keeps keys for that RefNo. (Opening CLIENTS
  // finds its indexes stale and rebuilds them, listing the twin: Enter.)
  OpenDatabaseFiles(CurrentDatabaseFiles(), "CLIENTS");
  ClientRecord twin = MakeClient("TWIN OF ONE", 1);
  WriteRecord(ClientData, 6, &twin);
  CloseDatabaseFiles(CurrentDatabaseFiles());
  ResetDatabaseFilesState();
  EXPECT_EQ(Run("<Enter>52back<Enter><Esc>0"), 0);
  EXPECT_EQ(NamesOf("BACK"), "CLIENT 1;CLIENT 3;CLIENT 4;TWIN OF ONE;");
  const DatabaseCheck copy = CheckDatabase("BACK");
  EXPECT_EQ(copy.clients, 4);
  EXPECT_EQ(copy.index_keys[0], 3);
  EXPECT_EQ(copy.index_keys[1], 3);
  EXPECT_EQ(copy.index_keys[2], 3);
}

TEST_F(BackupTest, AManyPagedCopyPassesTheCheck) {
  MakeDatabase("CLIENTS", 3000);
  // The Esc comes once the copy is done (an Esc during it stops it).
  EXPECT_EQ(Run("52big<Enter><wait 60000><Esc>0"), 0);
  const DatabaseCheck copy = CheckDatabase("BIG");
  EXPECT_TRUE(copy.findings.empty());
  EXPECT_EQ(copy.clients, 3000);
  EXPECT_EQ(copy.index_keys[2], 3000);
  EXPECT_TRUE(Sound("BIG"));
}

TEST_F(BackupTest, ACopyThatCannotBeCreatedIsCrf) {
  ASSERT_EQ(mkdir((h_.Dir() + "/BACK.DBC").c_str(), 0777), 0);
  EXPECT_EQ(Run("52back<Enter><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Could not create database file!"));
  EXPECT_FALSE(h_.HasFile("BACK.IXR"));
  EXPECT_TRUE(Sound("CLIENTS"));
}

TEST_F(BackupTest, AFullDiskLeavesNoHalfCopyAndTheDatabaseUntouched) {
  const std::string before = ClientsBytes();
  // Room for the copy's header and two clients, not for the rest.
  InjectedFileFaults.disk_space_left = 3 * kClientRecordSize;
  InjectedFileFaults.only_base = "BACK";
  EXPECT_EQ(Run("52back<Enter><snap after><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Backup not written: Disk write error"));
  EXPECT_FALSE(log_.RowShowed(25, "Backup database and index files successfully created!"));
  EXPECT_TRUE(log_.Snap("after").Contains("Utility Menu for CLIENTS"));
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) EXPECT_FALSE(h_.HasFile(std::string("BACK") + ext)) << ext;
  ResetFileFaults();
  EXPECT_EQ(ClientsBytes(), before);
  EXPECT_TRUE(Sound("CLIENTS"));
}

// A backup over an older one is written under temporary names and put in
// place whole: when it fails part way (the disk fills, an index name is
// taken by a folder) the older backup is still there, whole, and no
// temporary file is left.
TEST(BackupOverOlder, AFailedBackupKeepsTheOlderOne) {
  for (const char* fault : {"disk full", "index name taken"}) {
    SCOPED_TRACE(fault);
    Headless h;
    PresentLog log;
    MakeDatabase("CLIENTS", 6);
    MakeDatabase("BACK", 2);
    const std::string older = h.FileBytes("BACK.DBC");
    if (std::string(fault) == "disk full") {
      InjectedFileFaults.disk_space_left = 3 * kClientRecordSize;
      InjectedFileFaults.only_base = "BACK";
    } else {
      ASSERT_EQ(mkdir((h.Dir() + "/BACK.IXN.tmp").c_str(), 0777), 0);
    }
    log.AddKeys("52back<Enter>Y<snap after><Esc>0");
    EXPECT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    EXPECT_TRUE(log.RowShowed(25, "*** Error *** Backup not written"));
    ResetFileFaults();
    EXPECT_EQ(h.FileBytes("BACK.DBC"), older);
    EXPECT_TRUE(CheckPasses("BACK"));
    EXPECT_FALSE(h.HasFile("BACK.DBC.tmp"));
    EXPECT_FALSE(h.HasFile("BACK.IXR.tmp"));
  }
}

TEST_F(BackupTest, AnIndexThatCannotBeWrittenLeavesNoHalfCopy) {
  // The data file of the copy is created, its RefNo index cannot be.
  ASSERT_EQ(mkdir((h_.Dir() + "/BACK.IXR").c_str(), 0777), 0);
  EXPECT_EQ(Run("52back<Enter><snap after><Esc>0"), 0);
  EXPECT_TRUE(log_.RowShowed(25, "*** Error *** Backup not written: File access denied"));
  EXPECT_TRUE(log_.Snap("after").Contains("Utility Menu for CLIENTS"));
  EXPECT_FALSE(h_.HasFile("BACK.DBC"));
  EXPECT_FALSE(h_.HasFile("BACK.IXN"));
  EXPECT_TRUE(Sound("CLIENTS"));
}

}  // namespace
}  // namespace folix

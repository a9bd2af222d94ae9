// Errors a caller survives: a file that fails under a store operation
// comes back as a status with that database's files closed, and the
// program goes on; only the interactive program's current database keeps
// the engine's fatal way.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/engine_error.h"
#include "store/client_store.h"
#include "store/client_walk.h"
#include "store/database_files.h"
#include "store/index_rebuild.h"
#include "store/store_guard.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

// A second database with handles of its own, as a merge or a backup holds.
struct OtherDatabase {
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  DatabaseFiles Files() { return DatabaseFiles{data, ref_index, date_index, name_index}; }
  bool AnyOpen() const {
    return data.IsOpen || ref_index.IsOpen || date_index.IsOpen || name_index.IsOpen;
  }
};

class StoreStatusTest : public StoreTest {
 protected:
  // Creates database OTHER with `n` clients and closes it.
  static void MakeOther(int n) {
    OtherDatabase other;
    ASSERT_TRUE(CreateDatabaseFiles(other.Files(), "OTHER").Done());
    for (int i = 1; i <= n; ++i) {
      ClientRecord r = Client(std::to_string(i), "Client " + std::to_string(i));
      int32_t rec_no = 0;
      ASSERT_TRUE(InsertClient(other.Files(), &r, &rec_no).Done());
    }
    ASSERT_TRUE(CloseDatabaseFiles(other.Files()).Done());
  }

  // Page 1 of OTHER's name index claims 50 items.
  static void DamageOtherNameIndex() {
    std::string ixn = testing::ReadWholeFile("OTHER.IXN");
    ixn[719] = 50;
    testing::WriteWholeFile("OTHER.IXN", ixn);
  }
};

TEST_F(StoreStatusTest, ADamagedSecondDatabaseComesBackAsAStatus) {
  MakeOther(3);
  DamageOtherNameIndex();
  ASSERT_TRUE(FatalOnCurrentDatabase);  // as in the interactive program
  OtherDatabase other;
  ASSERT_TRUE(OpenDatabaseFiles(other.Files(), "OTHER").status.Done());
  ClientRecord r = Client("4", "Aaron");  // lands on the damaged page
  int32_t rec_no = 0;
  StoreStatus status;
  const int code = h_.Run([&] { status = InsertClient(other.Files(), &r, &rec_no); });
  EXPECT_FALSE(h_.Exited());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(h_.Bells(), 0);  // no error box
  EXPECT_EQ(status.outcome, StoreOutcome::kDamaged);
  EXPECT_EQ(status.code, kErrBadItemCount);
  EXPECT_EQ(status.file_name, "OTHER.IXN");
  EXPECT_TRUE(status.Failed());
  EXPECT_FALSE(other.AnyOpen());
  EXPECT_EQ(FailureText(status),
            "Error 1006: Index page has an invalid item count (file OTHER.IXN, record 1)");
  // The current database is untouched and goes on working.
  EXPECT_GT(Add("7", "Baker"), 0);
}

TEST_F(StoreStatusTest, AShortDataFileIsAnIoErrorWithItsDosCode) {
  MakeOther(3);
  OtherDatabase other;
  ASSERT_TRUE(OpenDatabaseFiles(other.Files(), "OTHER").status.Done());
  ASSERT_EQ(truncate("OTHER.DBC", 2 * 529), 0);  // records 2 and 3 are gone
  int visited = 0;
  const StoreStatus status = WalkClientsByRecord(other.Files(), [&](const ClientRecord&, int32_t) {
    ++visited;
    return true;
  });
  EXPECT_EQ(visited, 1);
  EXPECT_EQ(status.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(status.code, 100);  // disk read error
  EXPECT_EQ(status.file_name, "OTHER.DBC");
  EXPECT_EQ(status.record, 2);
  EXPECT_FALSE(other.AnyOpen());
}

TEST_F(StoreStatusTest, TheCurrentDatabaseStaysFatalInTheInteractiveProgram) {
  Add("1", "Able");
  ASSERT_TRUE(FlushDatabaseFiles(Files()).Done());
  CloseDatabaseFiles(Files());
  std::string ixn = testing::ReadWholeFile("TEST.IXN");
  ixn[719] = 50;
  testing::WriteWholeFile("TEST.IXN", ixn);
  ASSERT_TRUE(OpenDatabaseFiles(Files(), "TEST").status.Done());
  ClientRecord r = Client("2", "Aaron");
  int32_t rec_no = 0;
  h_.Keys("x");
  const int code = h_.Run([&] { InsertClient(Files(), &r, &rec_no); });
  EXPECT_TRUE(h_.Exited());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(h_.Bells(), 1);
  EXPECT_EQ(h_.CharAt(5, 18), 201);  // the error box
}

TEST_F(StoreStatusTest, WithoutTheInteractiveReactionTheCurrentDatabaseReportsToo) {
  Add("1", "Able");
  CloseDatabaseFiles(Files());
  std::string ixn = testing::ReadWholeFile("TEST.IXN");
  ixn[719] = 50;
  testing::WriteWholeFile("TEST.IXN", ixn);
  FatalOnCurrentDatabase = false;  // as folixdb runs
  ASSERT_TRUE(OpenDatabaseFiles(Files(), "TEST").status.Done());
  ClientRecord r = Client("2", "Aaron");
  int32_t rec_no = 0;
  const StoreStatus status = InsertClient(Files(), &r, &rec_no);
  EXPECT_EQ(status.outcome, StoreOutcome::kDamaged);
  EXPECT_FALSE(ClientData.IsOpen);
  EXPECT_FALSE(NameIndex.IsOpen);
}

TEST_F(StoreStatusTest, RefusedFilesAreIoErrorsThatWereNeverOpen) {
  OtherDatabase other;
  const OpenOutcome missing = OpenDatabaseFiles(other.Files(), "NOSUCH");
  EXPECT_FALSE(missing.data_opened);
  EXPECT_EQ(missing.status.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(missing.status.code, 2);
  EXPECT_TRUE(missing.status.refused);
  EXPECT_EQ(missing.status.file_name, "NOSUCH.DBC");
  EXPECT_FALSE(other.AnyOpen());

  ASSERT_EQ(mkdir("DIR.DBC", 0700), 0);  // a directory cannot be created as a file
  const StoreStatus created = CreateDatabaseFiles(other.Files(), "DIR");
  EXPECT_EQ(created.outcome, StoreOutcome::kIoError);
  EXPECT_TRUE(created.refused);
  EXPECT_NE(created.code, 0);
  EXPECT_FALSE(EngineOk);
}

TEST_F(StoreStatusTest, TheOutcomesOfTheStoreAreStatusesToo) {
  const int32_t a = Add("5", "Able");
  ClientRecord r;
  int32_t n = 0;
  EXPECT_EQ(FindClientByRefNo(Files(), 5, &r, &n), StoreOutcome::kDone);
  EXPECT_EQ(n, a);
  EXPECT_EQ(FindClientByRefNo(Files(), 6, &r, &n), StoreOutcome::kNotFound);
  ClientRecord twin = Client("5", "Twin");
  EXPECT_EQ(InsertClient(Files(), &twin, &n), StoreOutcome::kDuplicateRefNo);
  EXPECT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kDone);
  EXPECT_EQ(DeleteClient(Files(), a, nullptr), StoreOutcome::kNotFound);
  EXPECT_EQ(FailureText(StoreStatus(StoreOutcome::kNotFound)), "");
}

TEST_F(StoreStatusTest, ARebuildOfADamagedSecondDatabaseReportsAndGoesOn) {
  MakeOther(2);
  OtherDatabase other;
  ASSERT_TRUE(OpenDataFileOf(other.Files(), "OTHER").Done());
  ASSERT_EQ(truncate("OTHER.DBC", 2 * 529), 0);
  const RebuildOutcome outcome = RebuildIndexFiles(other.Files(), "OTHER");
  EXPECT_EQ(outcome.status.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(outcome.status.file_name, "OTHER.DBC");
  EXPECT_FALSE(other.AnyOpen());
}

}  // namespace
}  // namespace folix

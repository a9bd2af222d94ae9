// Walking the clients through an index: the walk reads the records of many
// entries at a time, in record-number order, but visits them in the index's
// order, hands stray entries over in their place and stops when asked.
#include "store/client_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "store_fixture.h"

namespace folix {
namespace {

class ClientWalkTest : public StoreTest {};

// What a walk by name delivered: (RefNo, record number) of each visit, and
// -record number for each stray entry, in order.
std::vector<std::pair<std::string, int32_t>> WalkByName(size_t stop_after = 0) {
  std::vector<std::pair<std::string, int32_t>> seen;
  const ClientVisit visit = [&](const ClientRecord& record, int32_t rec_no) {
    seen.emplace_back(std::string(record.RefNo.View()), rec_no);
    return stop_after == 0 || seen.size() < stop_after;
  };
  const StrayEntry stray = [&](int32_t rec_no) { seen.emplace_back("stray", -rec_no); };
  EXPECT_TRUE(WalkClients(CurrentDatabaseFiles(), SortOrder::kName, visit, stray).Done());
  return seen;
}

TEST_F(ClientWalkTest, ManyClientsComeInNameOrderWithTheirOwnRecords) {
  // Names in an order unlike the record numbers, more than one window of
  // entries, every third client deleted so that the records have gaps.
  const int kClients = 9000;
  std::vector<std::pair<std::string, int32_t>> want_by_name;
  for (int i = 1; i <= kClients; ++i) {
    const int32_t n = Add(std::to_string(i), "N" + std::to_string((i * 7919) % kClients + 100000));
    ASSERT_EQ(n, i);
  }
  for (int i = 3; i <= kClients; i += 3) ASSERT_EQ(DeleteClient(Files(), i, nullptr), StoreOutcome::kDone);
  // The expected order: the name index's own.
  int32_t ref = 0;
  std::string key;
  ResetCursor(NameIndex);
  for (StepNext(NameIndex, ref, key); EngineOk; StepNext(NameIndex, ref, key)) {
    want_by_name.emplace_back(RefNoText(static_cast<uint32_t>(ref)), ref);
  }
  ASSERT_EQ(want_by_name.size(), static_cast<size_t>(kClients - kClients / 3));
  EXPECT_EQ(WalkByName(), want_by_name);
  // Stopping early: exactly as many visits as asked for.
  EXPECT_EQ(WalkByName(5000).size(), 5000u);
}

TEST_F(ClientWalkTest, AnEntryForNoClientInUseIsAStrayInItsPlace) {
  Add("1", "Adams");
  Add("2", "Baker");
  Add("3", "Clark");
  // A stale name entry for record 2 once it is deleted, and one beyond the file.
  ClientRecord baker = Read(2);
  ASSERT_EQ(DeleteClient(Files(), 2, &baker), StoreOutcome::kDone);
  int32_t n = 2;
  std::string key = NameKey(baker.Name.View());
  InsertKey(NameIndex, n, key);
  n = 99;
  key = "ZZZ";
  InsertKey(NameIndex, n, key);
  EXPECT_EQ(WalkByName(), (std::vector<std::pair<std::string, int32_t>>{
                              {"    1", 1}, {"stray", -2}, {"    3", 3}, {"stray", -99}}));
}

// A reader takes the records of a walk from the data file mapped. Another
// program cutting the file shorter in the middle of the walk ends it with
// the failure a read past the end gives, never a crash, and every client
// visited before is the client its entry names.
TEST_F(ClientWalkTest, AFileCutShorterDuringAReadersWalkEndsItWithAFailure) {
  const int kClients = 3000;
  for (int i = 1; i <= kClients; ++i) {
    ASSERT_EQ(Add(std::to_string(i), "N" + std::to_string((i * 7919) % kClients + 100000)), i);
  }
  ASSERT_TRUE(CloseDatabaseFiles(Files()).Done());
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles reader{data, ref_index, date_index, name_index};
  ASSERT_TRUE(OpenDatabaseFilesForReading(reader, "TEST").AllOpened());
  int visited = 0;
  bool all_theirs = true;
  const ClientVisit visit = [&](const ClientRecord& record, int32_t rec_no) {
    all_theirs = all_theirs && record.RefNo.View() == RefNoText(static_cast<uint32_t>(rec_no));
    if (++visited == 700) {
      const int other = open("TEST.DBC", O_WRONLY | O_CLOEXEC);
      EXPECT_GE(other, 0);
      EXPECT_EQ(ftruncate(other, 529 * (kClients / 2)), 0);
      close(other);
    }
    return true;
  };
  const StoreStatus status = WalkClients(reader, SortOrder::kName, visit);
  EXPECT_EQ(status.outcome, StoreOutcome::kIoError);
  EXPECT_EQ(status.file_name, "TEST.DBC");
  EXPECT_FALSE(data.IsOpen);
  EXPECT_GE(visited, 700);
  EXPECT_LT(visited, kClients);
  EXPECT_TRUE(all_theirs);
}

}  // namespace
}  // namespace folix

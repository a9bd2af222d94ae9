// The page buffer's size changes when pages are written, never what the
// files hold: the same operations on a data file and three indexes, as a
// client database makes them, leave the four files byte for byte the same
// after a flush whatever the number of slots.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::DataRecord;
using testing::Padded;

constexpr const char* kNames[] = {"T.DBC", "T.IXR", "T.IXD", "T.IXN"};

struct Database {
  RecordFile data;
  IndexTree ref, date, name;
  void Flush() {
    FlushDataFile(data);
    FlushIndexFile(ref);
    FlushIndexFile(date);
    FlushIndexFile(name);
  }
};

std::string KeyFor(std::mt19937& rng, int width, int spread) {
  return Padded(static_cast<int>(rng() % spread), width);
}

// Runs a fixed random mix of insertions and deletions (with a flush every
// 40th change and once in a while a close and open again) with a buffer of
// `slots` slots; the four files after the last flush.
std::vector<std::string> RunWithSlots(int slots) {
  Headless h;
  SetPageBufferBytes(static_cast<size_t>(slots) * sizeof(PageSlot));
  InitEngine();
  EXPECT_EQ(PageSlotCount, slots);
  Database db;
  CreateDataFile(db.data, kNames[0], 64);
  CreateIndexFile(db.ref, kNames[1], 5, false);
  CreateIndexFile(db.date, kNames[2], 8, true);
  CreateIndexFile(db.name, kNames[3], 8, true);
  std::mt19937 rng(77);
  struct Client {
    std::string ref, date, name;
  };
  std::map<int32_t, Client> in_use;
  int changes = 0;
  for (int step = 0; step < 3000; ++step) {
    if (in_use.size() < 200 || rng() % 3 != 0) {
      Client c{Padded(1 + static_cast<int>(rng() % 65535), 5), KeyFor(rng, 8, 900),
               KeyFor(rng, 8, 300)};
      std::string key = c.ref;
      int32_t n = 0;
      FindExact(db.ref, n, key);
      if (EngineOk) continue;
      NewRecord(db.data, n, DataRecord(64, c.name).data());
      InsertKey(db.ref, n, c.ref);
      InsertKey(db.date, n, c.date);
      InsertKey(db.name, n, c.name);
      in_use[n] = c;
    } else {
      auto it = in_use.begin();
      std::advance(it, rng() % in_use.size());
      int32_t n = it->first;
      RemoveKey(db.ref, n, it->second.ref);
      n = it->first;
      RemoveKey(db.date, n, it->second.date);
      RemoveKey(db.name, n, it->second.name);
      const int32_t link = db.data.FirstFree;
      FreeRecord(db.data, n);
      std::string kept = DataRecord(64, it->second.name);
      std::memcpy(kept.data(), &link, 4);
      WriteRecord(db.data, n, kept.data());
      in_use.erase(it);
    }
    if (++changes % 40 == 0) db.Flush();
    if (changes % 1000 == 0) {
      CloseIndexFile(db.name);
      OpenIndexFile(db.name, kNames[3], 8, true);
    }
  }
  db.Flush();
  std::vector<std::string> files;
  for (const char* name : kNames) files.push_back(h.FileBytes(name));
  CloseDataFile(db.data);
  CloseIndexFile(db.ref);
  CloseIndexFile(db.date);
  CloseIndexFile(db.name);
  return files;
}

TEST(PageBufferSize, TheFilesAreTheSameWhateverTheNumberOfSlots) {
  const std::vector<std::string> with22 = RunWithSlots(kPageSlots);
  ASSERT_GT(with22[3].size(), 30u * PageSizeFor(8));  // more pages than 22 slots
  for (int slots : {23, 64, 500, 5000}) {
    const std::vector<std::string> other = RunWithSlots(slots);
    for (int f = 0; f < 4; ++f) {
      EXPECT_TRUE(other[f] == with22[f]) << kNames[f] << " differs with " << slots << " slots";
    }
  }
}

TEST(PageBufferSize, TheSizeIsAtLeast22SlotsAndResetGoesBackTo22) {
  Headless h;
  SetPageBufferBytes(100);
  EXPECT_EQ(PageBufferSlots(), kPageSlots);
  SetPageBufferBytes(size_t{8} << 20);
  EXPECT_EQ(PageBufferSlots(), static_cast<int>((size_t{8} << 20) / sizeof(PageSlot)));
  InitEngine();
  EXPECT_EQ(PageSlotCount, PageBufferSlots());
  EXPECT_EQ(LruOrderNow().size(), static_cast<size_t>(PageSlotCount));
  ResetEngineState();
  EXPECT_EQ(PageSlotCount, kPageSlots);
}

// With a large buffer a page stays buffered across many other pages: the
// 23rd page touched does not push the first one out.
TEST(PageBufferSize, ALargeBufferKeepsEveryPageOfAnIndex) {
  Headless h;
  SetPageBufferBytes(size_t{2} << 20);
  InitEngine();
  IndexTree ix;
  CreateIndexFile(ix, "B.IXR", 5, false);
  for (int k = 1; k <= 3000; ++k) {
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(ix, ref, key);
  }
  ASSERT_GT(RecordCount(ix), 100);
  for (int32_t p = 1; p < RecordCount(ix); ++p) EXPECT_NE(FindBufferedPage(ix, p), nullptr) << p;
  CloseIndexFile(ix);
}

// Builds an index of 3000 keys with 300 of them removed again (so that the
// file has freed pages), closed; its page count.
int32_t IndexWithFreedPages(const char* name) {
  IndexTree ix;
  CreateIndexFile(ix, name, 5, false);
  for (int k = 1; k <= 3000; ++k) {
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(ix, ref, key);
  }
  for (int k = 1000; k < 1600; k += 2) {
    int32_t ref = 0;
    std::string key = Padded(k, 5);
    RemoveKey(ix, ref, key);
  }
  EXPECT_GT(ix.FreeCount, 0);
  const int32_t pages = RecordCount(ix) - 1;
  CloseIndexFile(ix);
  return pages;
}

// Opening a small index with a large buffer reads the pages of its tree at
// once: all of them are buffered, the freed ones are not (a new page still
// reuses them), and with 22 slots nothing is read ahead.
// With a large buffer a small index is read whole when its first page is
// needed; an index opened and never walked costs no read.
TEST(PageBufferSize, ASmallIndexIsReadWholeAtItsFirstPageWithALargeBuffer) {
  Headless h;
  const int32_t pages = IndexWithFreedPages("S.IXR");
  IndexTree ix;
  OpenIndexFile(ix, "S.IXR", 5, false);
  EXPECT_EQ(FindBufferedPage(ix, ix.Root), nullptr);
  CloseIndexFile(ix);
  SetPageBufferBytes(size_t{4} << 20);
  InitEngine();
  ASSERT_LE(pages, PageSlotCount / 4);
  OpenIndexFile(ix, "S.IXR", 5, false);
  for (int32_t p = 1; p <= pages; ++p) EXPECT_EQ(FindBufferedPage(ix, p), nullptr) << p;
  GetPage(ix, ix.Root);
  std::vector<int32_t> freed;
  std::vector<std::string> findings;
  CheckFreeChain(ix, findings, &freed);
  ASSERT_TRUE(findings.empty());
  for (int32_t p = 1; p <= pages; ++p) {
    const bool is_freed = std::find(freed.begin(), freed.end(), p) != freed.end();
    EXPECT_EQ(FindBufferedPage(ix, p) == nullptr, is_freed) << p;
  }
  int32_t n = 0;
  NewPage(ix, n);
  EXPECT_EQ(n, freed.front());
  ForgetIndex(ix);
}

// A damaged page is not read ahead; reading the index whole never fails for
// it, the page is reported when an operation reaches it, as without the
// read.
TEST(PageBufferSize, ADamagedPageIsLeftToTheOperationThatReachesIt) {
  Headless h;
  SetPageBufferBytes(size_t{4} << 20);
  InitEngine();
  IndexWithFreedPages("D.IXR");
  std::string bytes = h.FileBytes("D.IXR");
  IndexTree ix;
  OpenIndexFile(ix, "D.IXR", 5, false);
  const int32_t root = ix.Root;
  const int32_t child = GetPage(ix, root).LeftChild;
  ForgetIndex(ix);
  ASSERT_NE(child, 0);
  bytes[static_cast<size_t>(child) * PageSizeFor(5)] = 77;  // ItemCount beyond 42
  h.PutFile("D.IXR", bytes);
  OpenIndexFile(ix, "D.IXR", 5, false);
  ASSERT_TRUE(EngineOk);
  GetPage(ix, root);
  EXPECT_NE(FindBufferedPage(ix, root), nullptr);
  EXPECT_EQ(FindBufferedPage(ix, child), nullptr);
  EXPECT_FALSE(CheckIndex(ix).empty());
  ForgetIndex(ix);
}

}  // namespace
}  // namespace folix

namespace folix {
namespace {

// An index opened empty grows in the buffer; when its root has been pushed
// out while pages it changed are still buffered, the first page it asks
// for must not bring back an older copy of those pages from the file: every
// key put in stays found.
TEST(PageBufferSize, AnIndexOpenedEmptyKeepsItsBufferedChangesAtItsFirstRead) {
  Headless h;
  SetPageBufferBytes(size_t{200} * sizeof(PageSlot));
  InitEngine();
  IndexTree grown, other;
  CreateIndexFile(grown, "G.IXR", 5, false);
  CloseIndexFile(grown);
  OpenIndexFile(grown, "G.IXR", 5, false);
  ASSERT_EQ(grown.Root, 0);
  constexpr int kKeys = 500;
  for (int k = kKeys; k >= 1; --k) {  // the first leaf stays the busy one
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(grown, ref, key);
  }
  const int32_t pages = RecordCount(grown) - 1;
  ASSERT_LE(pages, PageSlotCount / 4);
  // Another index takes the slots until the root of the first is written
  // out and let go; its busiest pages are still buffered, newer than the file.
  CreateIndexFile(other, "O.IXR", 5, false);
  for (int k = 1; FindBufferedPage(grown, grown.Root) != nullptr; ++k) {
    ASSERT_LT(k, 99999);
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(other, ref, key);
  }
  ASSERT_GT(grown.BufferedPages, 0);
  for (int k = 1; k <= kKeys; ++k) {
    int32_t ref = 0;
    std::string key = Padded(k, 5);
    FindExact(grown, ref, key);
    EXPECT_TRUE(EngineOk && ref == k) << "key " << k;
  }
  EXPECT_TRUE(CheckIndex(grown).empty());
  CloseIndexFile(grown);
  CloseIndexFile(other);
}

}  // namespace
}  // namespace folix

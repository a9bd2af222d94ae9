// The page buffer: 22 slots, least recently used first, changed pages
// written only when their slot is reused or their index flushed or closed.
#include "engine/page_buffer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::Padded;
using testing::RecordAt;

constexpr int kPage5 = 593;

// An index of key length 5 with at least `pages` pages, flushed, so that no
// page of it is buffered.
void MakeIndex(IndexTree& ix, int pages) {
  CreateIndexFile(ix, "P.IXR", 5, false);
  for (int i = 1; RecordCount(ix) <= pages; ++i) {
    int32_t ref = i;
    std::string key = Padded(i, 5);
    InsertKey(ix, ref, key);
  }
  FlushIndexFile(ix);
}

TEST(PageBuffer, The23rdPageTakesTheSlotOfTheFirstWritingItBackFirst) {
  Headless h;
  IndexTree ix;
  MakeIndex(ix, 24);
  for (int p = 1; p <= 22; ++p) GetPage(ix, p);
  for (int p = 1; p <= 22; ++p) EXPECT_NE(FindBufferedPage(ix, p), nullptr) << p;
  IndexPage& first = GetPage(ix, 1);
  const int8_t count = first.ItemCount;
  first.ItemCount = 7;  // a change nobody would make, to see it written
  MarkDirty(first);
  // Page 1 is now the most recently used; touching 2..22 again and then 23
  // pushes out page 2, which is clean: nothing is written.
  const std::string before = h.FileBytes("P.IXR");
  GetPage(ix, 23);
  EXPECT_EQ(FindBufferedPage(ix, 2), nullptr);
  EXPECT_NE(FindBufferedPage(ix, 1), nullptr);
  EXPECT_EQ(h.FileBytes("P.IXR"), before);
  // 21 more pages (3..22 and 24) push out page 1: it is written first.
  for (int p = 3; p <= 22; ++p) GetPage(ix, p);
  GetPage(ix, 24);
  EXPECT_EQ(FindBufferedPage(ix, 1), nullptr);
  const std::string after = h.FileBytes("P.IXR");
  EXPECT_EQ(RecordAt(after, kPage5, 1)[0], 7);
  // Put it right for the close.
  IndexPage& again = GetPage(ix, 1);
  EXPECT_EQ(again.ItemCount, 7);
  again.ItemCount = count;
  MarkDirty(again);
  CloseIndexFile(ix);
}

TEST(PageBuffer, AfterAFlushPagesAreReadFromTheFileAgain) {
  Headless h;
  IndexTree ix;
  MakeIndex(ix, 3);
  GetPage(ix, 1);
  FlushIndexFile(ix);
  EXPECT_EQ(FindBufferedPage(ix, 1), nullptr);
  std::string bytes = h.FileBytes("P.IXR");
  bytes[kPage5 + 5] = 99;  // item 1's DataRef, changed behind the engine's back
  h.PutFile("P.IXR", bytes);
  EXPECT_EQ(int32_t{ItemOf(GetPage(ix, 1), 1).DataRef}, 99);  // a copy: the field is packed
  ItemOf(GetPage(ix, 1), 1).DataRef = 1;
  MarkDirty(GetPage(ix, 1));
  CloseIndexFile(ix);
  EXPECT_EQ(h.FileBytes("P.IXR")[kPage5 + 5], 1);
}

TEST(PageBuffer, IndexesShareTheSlotsAndKeepTheirPagesApart) {
  Headless h;
  IndexTree a, b;
  CreateIndexFile(a, "A.IXR", 5, false);
  CreateIndexFile(b, "B.IXN", 8, true);
  for (int i = 1; i <= 3000; ++i) {
    int32_t ref = i;
    std::string ka = Padded(i, 5);
    std::string kb = "N" + Padded(3000 - i, 7);
    InsertKey(a, ref, ka);
    InsertKey(b, ref, kb);
  }
  // Both have more pages than the buffer holds; both read back whole.
  EXPECT_GT(RecordCount(a), kPageSlots);
  EXPECT_GT(RecordCount(b), kPageSlots);
  CloseIndexFile(a);
  OpenIndexFile(a, "A.IXR", 5, false);
  EXPECT_TRUE(CheckIndex(a).empty());
  EXPECT_TRUE(CheckIndex(b).empty());
  int32_t ref = 0;
  std::string key = "N   2999";
  FindExact(b, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 1);
  CloseIndexFile(a);
  CloseIndexFile(b);
}

TEST(PageBuffer, AnIndexThatGoesAwayLeavesNoPagesBehind) {
  Headless h;
  {
    IndexTree gone;
    CreateIndexFile(gone, "G.IXR", 5, false);
    int32_t ref = 1;
    std::string key = "    1";
    InsertKey(gone, ref, key);
  }  // never closed
  for (int i = 0; i < kPageSlots; ++i) EXPECT_EQ(PageStack[i].owner, nullptr);
}

// The pages of the `count` most recently used slots, oldest first (-1 for
// a slot of no page of `ix`).
std::vector<int32_t> LastUsedPages(const IndexTree& ix, int count) {
  std::vector<int32_t> pages;
  for (int i = kPageSlots - count; i < kPageSlots; ++i) {
    const PageSlot& slot = PageStack[LruOrderNow()[i] - 1];
    pages.push_back(slot.owner == &ix ? slot.page_number : -1);
  }
  return pages;
}

void InsertNumber(IndexTree& ix, int k) {
  int32_t ref = k;
  std::string key = Padded(k, 5);
  InsertKey(ix, ref, key);
  ASSERT_TRUE(EngineOk);
}

TEST(PageBuffer, SteppingBackUpTwoLevelsFetchesEachLevelOnTheWay) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "P.IXR", 5, false);
  for (int k = 1; k <= 2000; ++k) InsertNumber(ix, k);  // three levels
  const int32_t root = ix.Root;
  const int32_t middle = ItemOf(GetPage(ix, root), 1).RightChild;
  const int32_t leaf = GetPage(ix, middle).LeftChild;
  ASSERT_NE(leaf, 0);
  ASSERT_EQ(int32_t{GetPage(ix, leaf).LeftChild}, 0);
  const std::string root_key(KeyOf(ItemOf(GetPage(ix, root), 1)));
  // From the first entry of that leaf the step back climbs to the root,
  // fetching the middle page and then the root.
  int32_t ref = 0;
  std::string key(KeyOf(ItemOf(GetPage(ix, leaf), 1)));
  FindExact(ix, ref, key);
  ASSERT_TRUE(EngineOk);
  StepPrev(ix, ref, key);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(LastUsedPages(ix, 3), (std::vector<int32_t>{leaf, middle, root}));
  EXPECT_EQ(key, root_key);
  CloseIndexFile(ix);
}

TEST(PageBuffer, RemovingAnInnerEntryLeavesItsPageTheMostRecentlyUsed) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "P.IXR", 5, false);
  for (int k = 2; k <= 86; k += 2) InsertNumber(ix, k);  // 2..42 | 44 | 46..86
  for (int k = 1; k <= 21; k += 2) InsertNumber(ix, k);  // the left leaf: 32
  ASSERT_EQ(ix.Root, 3);
  int32_t ref = 0;
  std::string key = Padded(44, 5);
  RemoveKey(ix, ref, key);  // 42 takes its place; the leaf keeps 31
  ASSERT_TRUE(EngineOk);
  // The root, the leaf holding the predecessor, the root again.
  EXPECT_EQ(LastUsedPages(ix, 2), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(std::string(KeyOf(ItemOf(GetPage(ix, 3), 1))), Padded(42, 5));
  EXPECT_EQ(GetPage(ix, 1).ItemCount, 31);
  CloseIndexFile(ix);
}

TEST(PageBuffer, LruOrderStartsInSlotOrder) {
  Headless h;
  const std::vector<uint32_t> order = LruOrderNow();
  ASSERT_EQ(order.size(), size_t{kPageSlots});
  for (int i = 0; i < kPageSlots; ++i) EXPECT_EQ(order[i], uint32_t(i + 1));
}

}  // namespace
}  // namespace folix

// The byte formats of index files, checked against hand-built images.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "engine_test_util.h"
#include "fatal_expect.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::ExpectFatal;
using testing::HeaderBytes;
using testing::ItemBytes;
using testing::PageBytes;
using testing::Int32At;
using testing::Padded;
using testing::PutInt32;
using testing::RecordAt;

// Drives an index through its public calls, closes or flushes it, and compares the file's raw
// bytes with records built by hand. Record 0 is the header and a page number is the record number
// of that page, so a file of three pages is four records long. Most expected pages follow from two
// limits: a page holds at most 42 items, and a page below the root at least 21. Splits, loans and
// merges are therefore set up by inserting just enough ascending keys to sit at one of those
// limits. The last tests cover refused and mismatched files.
constexpr int kPage5 = 593;

// The meaningful bytes of a packed page (count, LeftChild, the items in use
// with only their key's length bytes), for comparing pages whose leftover
// bytes differ.
std::string Meaningful(const std::string& page, int kl) {
  // The count is one signed byte at offset 0; LeftChild fills offsets 1 to 4, so the first item
  // starts at offset 5.
  const int count = static_cast<int8_t>(page[0]);
  std::string out = page.substr(0, 5);
  for (int i = 0; i < count; ++i) {
    // An item takes kl + 9 bytes: the record number at offset 0, RightChild at 4, the key's length
    // at 8 and the key from 9. With kl 5 the second item starts at 5 + 14 = 19.
    const std::string item = page.substr(5 + i * (kl + 9), kl + 9);
    out += item.substr(0, 9 + static_cast<uint8_t>(item[8]));
  }
  return out;
}

// A page is 5 bytes plus 42 items of key length + 9: 5 + 42 * 14 = 593, 5 + 42 * 17 = 719 and 5 +
// 42 * 65 = 2735.
TEST(IndexFormat, PageSizesFollowTheKeyLength) {
  EXPECT_EQ(PageSizeFor(5), 593u);
  EXPECT_EQ(PageSizeFor(8), 719u);
  EXPECT_EQ(PageSizeFor(56), 2735u);
}

// The header fills a whole record, its 14 bytes followed by zeros, so that page n starts at n
// times the page size. It is in the file before the close, and closing an unchanged index leaves
// it as it was.
TEST(IndexFormat, ANewIndexHoldsOnlyItsHeader) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(ix.Root, 0);
  // The header counts as a record, so an index without pages has one.
  EXPECT_EQ(RecordCount(ix), 1);
  std::string want = HeaderBytes(-1, 0, 0, kPage5);
  want.resize(kPage5, '\0');
  EXPECT_EQ(h.FileBytes("T.IXR"), want);
  CloseIndexFile(ix);
  EXPECT_EQ(h.FileBytes("T.IXR"), want);
}

// Root 0 means an empty tree, which is possible because record 0 is the header and can't be a
// page. The first insertion takes record 1 as a leaf and makes it the root.
TEST(IndexFormat, FirstInsertionMakesPageOneTheRoot) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  int32_t ref = 12;
  std::string key = "   12";
  InsertKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ix.Root, 1);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  ASSERT_EQ(bytes.size(), 2u * kPage5);
  EXPECT_EQ(bytes.substr(0, 14), HeaderBytes(-1, 0, 1, kPage5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, {ItemBytes(5, 12, 0, "   12")}), 5));
}

// Here the whole record is compared, not just its meaningful part: the inserted item must go in as
// the third, push "  300" to the fourth place and leave the unused places as the hand-built page
// has them.
TEST(IndexFormat, AHandBuiltPackedPageIsReadAndWrittenBackExactly) {
  Headless h;
  std::string header = HeaderBytes(-1, 0, 1, kPage5);
  header.resize(kPage5, '\0');
  const std::string page = PageBytes(5, 0, {ItemBytes(5, 7, 0, "    7"), ItemBytes(5, 3, 0, "   12"),
                                            ItemBytes(5, 9, 0, "  300")});
  h.PutFile("HAND.IXR", header + page);
  IndexTree ix;
  OpenIndexFile(ix, "HAND.IXR", 5, false);
  ASSERT_TRUE(EngineOk);
  int32_t ref = 0;
  std::string key = "   12";
  FindExact(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 3);
  key = "  100";
  ref = 0;
  // The assignment yields ref itself, an lvalue, so it can bind to the reference that InsertKey
  // takes.
  InsertKey(ix, ref = 4, key);
  ASSERT_TRUE(EngineOk);
  CloseIndexFile(ix);
  const std::string after = h.FileBytes("HAND.IXR");
  ASSERT_EQ(after.size(), 2u * kPage5);
  const std::string want = PageBytes(5, 0, {ItemBytes(5, 7, 0, "    7"), ItemBytes(5, 3, 0, "   12"),
                                            ItemBytes(5, 4, 0, "  100"), ItemBytes(5, 9, 0, "  300")});
  EXPECT_EQ(RecordAt(after, kPage5, 1), want);
}

// PackPage and UnpackPage work in place, between memory items with room for a 56-byte key and file
// items cut to the index's key length. ItemCount is only 2 here, yet all 42 items are checked: the
// move does not stop at the count.
TEST(IndexFormat, PackAndUnpackMoveItemsBetweenLayouts) {
  IndexPage page;
  // Fills the key bytes behind the five that are set with a known value, so that the whole-page
  // comparison at the end reads defined bytes.
  std::memset(&page, 0xEE, sizeof page);
  page.ItemCount = 2;
  page.LeftChild = 0;
  for (int i = 1; i <= kPageItems; ++i) {
    IndexItem& item = ItemOf(page, i);
    item.DataRef = i;
    item.RightChild = 100 + i;
    item.KeyLen = 5;
    std::memcpy(item.Key, Padded(i, 5).data(), 5);
  }
  IndexPage copy = page;
  PackPage(page, 5);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&page);
  for (int i = 1; i <= kPageItems; ++i) {
    int32_t ref;
    // Packed items lie 14 bytes apart at key length 5: item 2 starts at 5 + 14 = 19 and has its
    // key length at 27. The record number there is not aligned, so memcpy reads it.
    std::memcpy(&ref, bytes + 5 + (i - 1) * 14, 4);
    EXPECT_EQ(ref, i);
    EXPECT_EQ(bytes[5 + (i - 1) * 14 + 8], 5);
  }
  UnpackPage(page, 5);
  for (int i = 1; i <= kPageItems; ++i) {
    // Only the first 14 bytes of an item, 9 plus the five key bytes, survive the round trip; the
    // rest of the key field is not kept by the packed form and is not compared.
    EXPECT_EQ(std::memcmp(&ItemOf(page, i), &ItemOf(copy, i), 14), 0) << i;
  }
  IndexPage same = copy;
  // At key length 56 both layouts are the same, so packing must not change a byte.
  PackPage(same, 56);
  EXPECT_EQ(std::memcmp(&same, &copy, sizeof same), 0);
}

// Ascending keys "    1" ... with record numbers 1 ...
void InsertAscending(IndexTree& ix, int from, int to) {
  // A failed ASSERT here leaves only this helper, not the test that called it. InsertKey takes
  // references, hence the fresh variables for each key.
  for (int i = from; i <= to; ++i) {
    int32_t ref = i;
    std::string key = Padded(i, 5);
    InsertKey(ix, ref, key);
    ASSERT_TRUE(EngineOk) << i;
  }
}

// Leaf items for an unbroken run of keys: RightChild is 0 and the record number equals the key's
// number, as InsertAscending stores them.
std::vector<std::string> ItemsOf(int from, int to, int kl) {
  std::vector<std::string> items;
  for (int i = from; i <= to; ++i) items.push_back(ItemBytes(kl, i, 0, Padded(i, 5)));
  return items;
}

// A page takes 42 entries, so the 43rd splits it: 1 to 21 stay in page 1, 23 to 43 move to the new
// page 2, and 22 becomes the only entry of a new root. Page 2 is taken before the root, which is
// why the root is page 3.
TEST(IndexFormat, The43rdInsertionSplitsTheRoot) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 42);
  EXPECT_EQ(ix.Root, 1);
  InsertAscending(ix, 43, 43);
  EXPECT_EQ(ix.Root, 3);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  ASSERT_EQ(bytes.size(), 4u * kPage5);
  EXPECT_EQ(bytes.substr(0, 14), HeaderBytes(-1, 0, 3, kPage5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, ItemsOf(1, 21, 5)), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 2), 5), Meaningful(PageBytes(5, 0, ItemsOf(23, 43, 5)), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
            Meaningful(PageBytes(5, 1, {ItemBytes(5, 22, 2, Padded(22, 5))}), 5));
}

// Where the 43rd entry falls decides which entries stay, which goes up and
// which move: every position against the rule "21 smallest stay, the 22nd
// goes up, 21 largest move".
TEST(IndexFormat, ASplitKeepsTheSmallestAndPassesThe22ndUpWhereverTheNewEntryFalls) {
  for (int newcomer = 1; newcomer <= 43; ++newcomer) {
    Headless h;
    IndexTree ix;
    CreateIndexFile(ix, "T.IXR", 5, false);
    // Keys 10, 20, ..., 430 except the newcomer's, then the newcomer.
    std::vector<int> keys;
    for (int i = 1; i <= 43; ++i) keys.push_back(i * 10);
    // Fills page 1 with the 42 other keys, so that the newcomer is the entry that overflows it.
    for (int k : keys) {
      if (k == newcomer * 10) continue;
      int32_t ref = k;
      std::string key = Padded(k, 5);
      InsertKey(ix, ref, key);
    }
    int32_t ref = newcomer * 10;
    std::string key = Padded(newcomer * 10, 5);
    // For newcomer 1 the key 10 goes in first and 210 is still the last to stay; for newcomer 22
    // the new key 220 is itself the one that goes up. The resulting file must be the same for all
    // 43 positions.
    InsertKey(ix, ref, key);
    CloseIndexFile(ix);
    const std::string bytes = h.FileBytes("T.IXR");
    ASSERT_EQ(bytes.size(), 4u * kPage5) << newcomer;
    std::vector<std::string> low, high;
    for (int i = 1; i <= 21; ++i) low.push_back(ItemBytes(5, i * 10, 0, Padded(i * 10, 5)));
    for (int i = 23; i <= 43; ++i) high.push_back(ItemBytes(5, i * 10, 0, Padded(i * 10, 5)));
    EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, low), 5)) << newcomer;
    EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 2), 5), Meaningful(PageBytes(5, 0, high), 5)) << newcomer;
    EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
              Meaningful(PageBytes(5, 1, {ItemBytes(5, 220, 2, Padded(220, 5))}), 5))
        << newcomer;
  }
}

// The merge just fits: 20 entries left in page 1, the separator 22 from the root and 21 from page
// 2 make 42, a full page.
TEST(IndexFormat, AMergeSendsTheEmptiedPagesToTheFreeChain) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 43);  // pages 1 (21), 2 (21), root 3 (1)
  int32_t ref = 0;
  std::string key = Padded(5, 5);
  RemoveKey(ix, ref, key);
  ASSERT_TRUE(EngineOk);
  EXPECT_EQ(ref, 5);
  // Page 1 fell to 20 next to a sibling of 21: the two merge into page 1,
  // page 2 is freed, the root empties and is freed too.
  EXPECT_EQ(ix.Root, 1);
  // Page 2 is freed first and the root, page 3, after it. The chain is last in, first out, so it
  // starts at 3.
  EXPECT_EQ(ix.FirstFree, 3);
  EXPECT_EQ(ix.FreeCount, 2);
  // Brings the changes to the file while the index stays open, as the test goes on with it below.
  FlushIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  ASSERT_EQ(bytes.size(), 4u * kPage5);  // the file does not shrink
  EXPECT_EQ(bytes.substr(0, 14), HeaderBytes(3, 2, 1, kPage5));
  // A freed page holds the number of the next free one in its first four bytes: 3 points to 2, and
  // -1 in page 2 ends the chain.
  EXPECT_EQ(Int32At(RecordAt(bytes, kPage5, 3), 0), 2);
  EXPECT_EQ(Int32At(RecordAt(bytes, kPage5, 2), 0), -1);
  std::vector<std::string> all = ItemsOf(1, 4, 5);
  for (const std::string& item : ItemsOf(6, 43, 5)) all.push_back(item);
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, all), 5));
  // The next new pages are the freed ones, last freed first.
  InsertAscending(ix, 44, 44);  // page 1 splits: the new page is 3, the root 2
  EXPECT_EQ(ix.Root, 2);
  EXPECT_EQ(ix.FirstFree, -1);
  CloseIndexFile(ix);
  const std::string later = h.FileBytes("T.IXR");
  EXPECT_EQ(Int32At(RecordAt(later, kPage5, 2), 1), 1);  // root's LeftChild
  EXPECT_EQ(Int32At(RecordAt(later, kPage5, 2), 5 + 4), 3);  // its item's RightChild
}

// Items for the keys in `keys`, each with its own number as record.
std::vector<std::string> ItemsFor(const std::vector<int>& keys) {
  std::vector<std::string> items;
  for (int k : keys) items.push_back(ItemBytes(5, k, 0, Padded(k, 5)));
  return items;
}
// The default -1 leaves nothing out, since the tests' keys start at 0. Range(1, 22, 5) gives 21
// numbers: 1 to 4 and 6 to 22.
std::vector<int> Range(int from, int to, int except = -1) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) {
    if (i != except) out.push_back(i);
  }
  return out;
}

// For an index without duplicates: ref goes in as 0 and must come back as the record number stored
// with the key, which in these tests equals the key.
void RemoveOne(IndexTree& ix, int k) {
  int32_t ref = 0;
  std::string key = Padded(k, 5);
  RemoveKey(ix, ref, key);
  ASSERT_TRUE(EngineOk);
  ASSERT_EQ(ref, k);
}

// Page 1 drops to 20 and its sibling has one entry to spare. The loan passes through the root: 22
// comes down to the end of page 1 and 23 goes up in its place, leaving 21 entries in both leaves.
// With 21 in the sibling the two would merge instead.
TEST(IndexFormat, AnUnderflowBorrowsOneEntryFromARightSiblingOf22) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 44);  // pages 1 (1-21), 2 (23-44), root 3 (22)
  RemoveOne(ix, 5);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  std::vector<int> left = Range(1, 22, 5);
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, ItemsFor(left)), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 2), 5), Meaningful(PageBytes(5, 0, ItemsFor(Range(24, 44))), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
            Meaningful(PageBytes(5, 1, {ItemBytes(5, 23, 2, Padded(23, 5))}), 5));
}

// Page 2 has no sibling to its right, so the loan runs the other way: 22 comes down to the front
// of page 2 and 21, the largest of page 1, replaces it in the root. Both leaves end with 21.
TEST(IndexFormat, TheLastChildBorrowsFromItsLeftSibling) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 43);  // pages 1 (1-21), 2 (23-43), root 3 (22)
  InsertAscending(ix, 0, 0);   // page 1 now holds 22
  RemoveOne(ix, 30);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, ItemsFor(Range(0, 20))), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 2), 5),
            Meaningful(PageBytes(5, 0, ItemsFor(Range(22, 43, 30))), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
            Meaningful(PageBytes(5, 1, {ItemBytes(5, 21, 2, Padded(21, 5))}), 5));
}

// A loan evens the two pages out instead of moving a single entry: 20 and 42 become 31 and 31. Of
// the eleven that leave page 2, ten reach page 1 and one becomes the separator, while the old
// separator 22 comes down.
TEST(IndexFormat, ASiblingOf42LendsEleven) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 43);   // pages 1 (1-21), 2 (23-43), root 3 (22)
  InsertAscending(ix, 44, 64);  // page 2 now holds 42: 23-64
  RemoveOne(ix, 1);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  // Page 1: 2-21, the separator 22, then 23-32 (n - 1 = 10 entries); 33 goes up.
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, ItemsFor(Range(2, 32))), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 2), 5), Meaningful(PageBytes(5, 0, ItemsFor(Range(34, 64))), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
            Meaningful(PageBytes(5, 1, {ItemBytes(5, 33, 2, Padded(33, 5))}), 5));
}

// The predecessor is the largest entry of the leaf to the left, 21. It takes over the removed
// item's place, and RightChild must still name page 2. Without the extra key 0, page 1 would drop
// to 20 and the pages would merge.
TEST(IndexFormat, RemovingAnInnerEntryPutsItsPredecessorInItsPlace) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 43);
  InsertAscending(ix, 0, 0);  // page 1: 0-21, so it does not underflow
  RemoveOne(ix, 22);          // the root's entry
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 3), 5),
            Meaningful(PageBytes(5, 1, {ItemBytes(5, 21, 2, Padded(21, 5))}), 5));
  EXPECT_EQ(Meaningful(RecordAt(bytes, kPage5, 1), 5), Meaningful(PageBytes(5, 0, ItemsFor(Range(0, 20))), 5));
}

// The root may fall below 21 entries, but not to none: its page goes to the free chain and Root
// returns to 0. The file keeps both records.
TEST(IndexFormat, RemovingTheLastEntryFreesTheRoot) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXR", 5, false);
  InsertAscending(ix, 1, 1);
  int32_t ref = 0;
  std::string key = Padded(1, 5);
  RemoveKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ix.Root, 0);
  EXPECT_EQ(ix.FirstFree, 1);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXR");
  EXPECT_EQ(bytes.size(), 2u * kPage5);
  EXPECT_EQ(bytes.substr(0, 14), HeaderBytes(1, 1, 0, kPage5));
}

// The single item starts at offset 5 with its record number, has its length at 5 + 8 = 13 and its
// key at 5 + 9 = 14.
TEST(IndexFormat, KeyLength56PagesAreTheSameOnDiskAndInMemory) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "T.IXN", 56, true);
  int32_t ref = 3;
  std::string key(56, 'K');
  InsertKey(ix, ref, key);
  CloseIndexFile(ix);
  const std::string bytes = h.FileBytes("T.IXN");
  ASSERT_EQ(bytes.size(), 2u * 2735);
  const std::string page = RecordAt(bytes, 2735, 1);
  EXPECT_EQ(page[0], 1);
  EXPECT_EQ(Int32At(page, 5), 3);
  EXPECT_EQ(static_cast<uint8_t>(page[13]), 56);
  EXPECT_EQ(page.substr(14, 56), key);
}

// The length is checked only after the file has been created, so the refused index leaves a file
// behind.
TEST(IndexFormat, AKeyLengthAbove56IsFatalAfterTheFileExists) {
  Headless h;
  IndexTree ix;
  ExpectFatal(h, [&] { CreateIndexFile(ix, "LONG.IXN", 57, false); }, 1002, "LONG.IXN", 0);
  EXPECT_TRUE(h.HasFile("LONG.IXN"));
}

// The file's two records of 593 bytes are long enough for a header read of 719, so the open gets
// as far as comparing page sizes and fails with 1004. The file must not be changed by the attempt.
TEST(IndexFormat, OpeningWithAnotherKeyLengthIsFatal) {
  Headless h;
  {
    IndexTree ix;
    CreateIndexFile(ix, "T.IXR", 5, false);
    InsertAscending(ix, 1, 3);
    CloseIndexFile(ix);
  }
  const std::string image = h.FileBytes("T.IXR");
  IndexTree other;
  ExpectFatal(h, [&] { OpenIndexFile(other, "T.IXR", 8, false); }, 1004, "T.IXR", 0);
  EXPECT_EQ(h.FileBytes("T.IXR"), image);
}

// This file is only 593 bytes long, and a header record for key length 8 takes 719. The read
// itself falls short, so the error is 100 and not the 1004 of a page size that differs.
TEST(IndexFormat, AHeaderOnlyIndexOpenedWithALongerKeyFailsOnTheRead) {
  Headless h;
  {
    IndexTree ix;
    CreateIndexFile(ix, "T.IXR", 5, false);
    CloseIndexFile(ix);
  }
  IndexTree other;
  ExpectFatal(h, [&] { OpenIndexFile(other, "T.IXR", 8, false); }, 100, "T.IXR", 0);
}

// Unlike a refused create, a refused open returns to the caller, who has to look at EngineOk.
TEST(IndexFormat, OpenRefusedOnlyClearsEngineOk) {
  Headless h;
  IndexTree ix;
  OpenIndexFile(ix, "NONE.IXR", 5, false);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(EngineError, 2);
  EXPECT_FALSE(ix.IsOpen);
  CloseIndexFile(ix);  // never opened: nothing happens
}

TEST(IndexFormat, ARefusedCreateIsFatal) {
  Headless h;
  IndexTree ix;
  ExpectFatal(h, [&] { CreateIndexFile(ix, "nodir/T.IXR", 5, false); }, 3, "nodir/T.IXR", 0);
}

}  // namespace
}  // namespace folix

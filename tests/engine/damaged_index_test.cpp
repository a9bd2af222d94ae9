// Damaged and hostile index files: every operation ends on the fatal error
// box with a code of its own, never in a crash, a loop or a stray access;
// the check reports the same files without ending the program.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "fatal_expect.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::ExpectFatal;
using testing::IndexImage;
using testing::ItemBytes;
using testing::kAnyRecord;
using testing::Padded;
using testing::PageBytes;

// Builds index files byte by byte, opens them and runs engine operations on them, all with a key
// length of 5. A table of damaged images is crossed with a table of operations, and each pair must
// end with the code given for the image; the same images then go through CheckIndex, which must
// return findings instead. The remaining tests cover states that have outcomes of their own:
// underfull leaves, an empty root and free chains that lead into pages in use.
constexpr int kKl = 5;

// The 0 given as left child and as each item's child makes the page a leaf. Refs equal the key
// numbers, so results are easy to compare.
std::string Leaf(int from, int to) {
  std::vector<std::string> items;
  for (int i = from; i <= to; ++i) items.push_back(ItemBytes(kKl, i, 0, Padded(i, 5)));
  return PageBytes(kKl, 0, items);
}

// An inner page with one entry whose subtrees are `left` and `right`.
std::string Inner(int32_t left, int key, int32_t right) {
  return PageBytes(kKl, left, {ItemBytes(kKl, key, right, Padded(key, 5))});
}

struct DamageCase {
  const char* name;
  std::function<std::string()> image;
  int code;
};

std::vector<DamageCase> Cases() {
  return {
      {"ItemCountAbove42",
       [] {
         std::string page = Leaf(1, 3);
         // Byte 0 is the item count, and 43 is one more than a page can hold.
         page[0] = 43;
         return IndexImage(kKl, 1, {page});
       },
       kErrBadItemCount},
      {"ItemCountNegative",
       [] {
         std::string page = Leaf(1, 3);
         // Read as a signed byte this is -1, so a test against the upper limit alone would let it
         // through.
         page[0] = static_cast<char>(0xFF);
         return IndexImage(kKl, 1, {page});
       },
       kErrBadItemCount},
      {"KeyLongerThanTheKeyLength",
       [] {
         std::string page = Leaf(1, 3);
         // Five bytes precede the items and each item takes 14: 8 bytes, the length byte and 5 key
         // characters. Item 2's length is thus at 27, and 6 is one above the key length.
         page[5 + 14 + 8] = 6;  // item 2's length byte
         return IndexImage(kKl, 1, {page});
       },
       kErrBadKeyLength},
      {"KeyLengthByte255",
       [] {
         std::string page = Leaf(1, 3);
         page[5 + 8] = static_cast<char>(255);
         return IndexImage(kKl, 1, {page});
       },
       kErrBadKeyLength},
      {"ChildBeyondTheFile", [] { return IndexImage(kKl, 1, {Inner(9, 50, 2), Leaf(60, 80)}); },
       kErrBadChildPage},
      {"NegativeChild", [] { return IndexImage(kKl, 1, {Inner(-4, 50, 2), Leaf(60, 80)}); },
       kErrBadChildPage},
      {"RootBeyondTheFile", [] { return IndexImage(kKl, 7, {Leaf(1, 3)}); }, kErrBadChildPage},
      {"NegativeRoot", [] { return IndexImage(kKl, -2, {Leaf(1, 3)}); }, kErrBadChildPage},
      {"PageIsItsOwnChild", [] { return IndexImage(kKl, 1, {Inner(1, 50, 1)}); }, kErrPageReachedTwice},
      {"TwoPagesInACycle", [] { return IndexImage(kKl, 1, {Inner(2, 50, 2), Inner(1, 40, 1)}); },
       kErrPageReachedTwice},
      {"TreeDeeperThanThePath",
       [] {
         std::vector<std::string> pages;
         // Each page names the next as both its subtrees, so going left or right leads down all
         // twelve levels, with the leaf as page 12.
         for (int p = 1; p <= 11; ++p) pages.push_back(Inner(p + 1, 100 * p, p + 1));
         pages.push_back(Leaf(1, 3));
         return IndexImage(kKl, 1, pages);
       },
       kErrTreeTooDeep},
      {"LeafAndInnerMixed",
       [] {
         // The page has a left child, but its only item has child 0, so it is neither a leaf nor a
         // proper inner page.
         std::string page = PageBytes(kKl, 2, {ItemBytes(kKl, 50, 0, Padded(50, 5))});
         return IndexImage(kKl, 1, {page, Leaf(1, 3)});
       },
       kErrBadPageShape},
  };
}

struct Operation {
  const char* name;
  std::function<void(IndexTree&)> run;
};

std::vector<Operation> Operations() {
  // Binds an engine function to a key and gives every run a fresh ref and key, because the
  // functions take both by reference and may change them.
  auto key_op = [](void (*op)(IndexTree&, int32_t&, std::string&), const char* k) {
    return [op, k](IndexTree& ix) {
      int32_t ref = 1;
      std::string key = k;
      op(ix, ref, key);
    };
  };
  return {
      {"FindExact", key_op(FindExact, "    1")},
      {"FindAtLeast", key_op(FindAtLeast, "    0")},
      {"StepNext", key_op(StepNext, "")},
      {"StepPrev", key_op(StepPrev, "")},
      {"InsertKey", key_op(InsertKey, "    0")},
      {"RemoveKey", key_op(RemoveKey, "    0")},
  };
}

// Each operation must give the same code whichever way it goes down. In ChildBeyondTheFile only
// the left child is bad, yet StepPrev, which without a cursor starts from the last entry, has to
// report it too.
TEST(DamagedIndex, EveryOperationEndsOnTheErrorBox) {
  for (const DamageCase& c : Cases()) {
    for (const Operation& op : Operations()) {
      SCOPED_TRACE(std::string(c.name) + " / " + op.name);
      // A new Headless and a new file for each pair keep one fatal end from affecting the next.
      Headless h;
      h.PutFile("BAD.IXR", c.image());
      IndexTree ix;
      OpenIndexFile(ix, "BAD.IXR", kKl, false);
      // Opening succeeds even with a bad root number; the damage comes to light only when an
      // operation runs.
      ASSERT_TRUE(EngineOk);
      ExpectFatal(h, [&] { op.run(ix); }, c.code, "BAD.IXR", kAnyRecord);
    }
  }
}

TEST(DamagedIndex, TheCheckReportsEachDamageWithoutEndingTheProgram) {
  for (const DamageCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Headless h;
    h.PutFile("BAD.IXR", c.image());
    IndexTree ix;
    OpenIndexFile(ix, "BAD.IXR", kKl, false);
    ASSERT_TRUE(EngineOk);
    const std::vector<std::string> findings = CheckIndex(ix);
    EXPECT_FALSE(findings.empty());
    // The list is capped, so even a badly damaged file gives a bounded report.
    EXPECT_LE(findings.size(), kMaxFindings + 1);
    CloseIndexFile(ix);
  }
}

TEST(DamagedIndex, AnUnderfullPageBelowTheRootEndsARemoval) {
  Headless h;
  // Page 3 is the root and may hold a single entry, but both leaves have 3 items where 21 are
  // required, hence two findings. Key 2 sorts below 50, so the removal goes to page 1, the record
  // named in the error.
  h.PutFile("BAD.IXR", IndexImage(kKl, 3, {Leaf(1, 3), Leaf(60, 62), Inner(1, 50, 2)}));
  IndexTree ix;
  OpenIndexFile(ix, "BAD.IXR", kKl, false);
  const std::vector<std::string> findings = CheckIndex(ix);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_NE(findings[0].find("fewer than 21"), std::string::npos);
  int32_t ref = 0;
  std::string key = Padded(2, 5);
  ExpectFatal(h, [&] { RemoveKey(ix, ref, key); }, kErrBadPageShape, "BAD.IXR", 1);
}

TEST(DamagedIndex, ARootWithoutItemsIsHarmless) {
  Headless h;
  h.PutFile("ZERO.IXR", IndexImage(kKl, 1, {PageBytes(kKl, 0, {})}));
  IndexTree ix;
  OpenIndexFile(ix, "ZERO.IXR", kKl, false);
  int32_t ref = 0;
  std::string key = Padded(5, 5);
  FindExact(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepNext(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepPrev(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  RemoveKey(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  // The earlier calls took ref by reference, so it is set again before it is stored.
  ref = 5;
  InsertKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  FindExact(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 5);
  CloseIndexFile(ix);
}

TEST(DamagedIndex, AStaleChainThatHandsOutAPageInUseIsDropped) {
  // Pages 1..42 are free, 1 -> 2 -> ... -> 42; page 43 is the root, a full
  // leaf whose first four bytes (42 items, no left child) read as the link
  // 42. A header stale after a crash names the root as the first free page.
  Headless h;
  std::vector<std::string> pages;
  for (int p = 1; p <= 42; ++p) {
    std::string free_page(PageSizeFor(kKl), '\0');
    // A free page starts with the number of the next one, and -1 ends the chain.
    testing::PutInt32(free_page, 0, p == 42 ? -1 : p + 1);
    pages.push_back(free_page);
  }
  pages.push_back(Leaf(1, 42));
  // Read from page 43, the chain goes 43, 42, end: every link is within the file, so checking page
  // numbers for range would not reveal that the root is in it.
  h.PutFile("BAD.IXR", IndexImage(kKl, 43, pages, 43, 42));
  IndexTree ix;
  OpenIndexFile(ix, "BAD.IXR", kKl, false);
  int32_t ref = 43;
  std::string key = Padded(43, 5);
  InsertKey(ix, ref, key);  // the root splits: two new pages
  ASSERT_TRUE(EngineOk);
  // Every entry is still there, once, in order.
  ResetCursor(ix);
  std::vector<int32_t> refs;
  for (StepNext(ix, ref, key); EngineOk; StepNext(ix, ref, key)) refs.push_back(ref);
  std::vector<int32_t> want;
  for (int i = 1; i <= 43; ++i) want.push_back(i);
  EXPECT_EQ(refs, want);
  EXPECT_EQ(ix.FirstFree, -1);  // the chain that could not be trusted is gone
  // The file had 43 pages, so the split appended 44 and 45 instead of reusing any, and the last
  // became the new root.
  EXPECT_EQ(ix.Root, 45);
  CloseIndexFile(ix);
}

TEST(DamagedIndex, AFreeChainIntoThePagesInUseNeverHandsOutThePageTwice) {
  // The header says page 1 (the root) is free and links to 0.
  Headless h;
  std::string leaf = Leaf(1, 42);
  // The leaf is full with 42 items, so one more key forces a split and a request for pages while
  // the header offers the root itself.
  h.PutFile("BAD.IXR", IndexImage(kKl, 1, {leaf}, 1, 1));
  IndexTree ix;
  OpenIndexFile(ix, "BAD.IXR", kKl, false);
  int32_t ref = 43;
  std::string key = Padded(43, 5);
  InsertKey(ix, ref, key);  // splits: needs two new pages
  ASSERT_TRUE(EngineOk);
  // Pages 2 and 3 were appended after the only page; had page 1 been handed out, the split would
  // have overwritten entries still in use.
  EXPECT_EQ(ix.Root, 3);
  EXPECT_TRUE(CheckIndex(ix).empty());
  CloseIndexFile(ix);
}

}  // namespace
}  // namespace folix

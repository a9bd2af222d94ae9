// The index check: what it finds in hand-built trees.
#include "engine/index_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::IndexImage;
using testing::ItemBytes;
using testing::Padded;
using testing::PageBytes;

constexpr int kKl = 5;

std::string Leaf(int from, int to, int step = 1) {
  std::vector<std::string> items;
  for (int i = from; i <= to; i += step) items.push_back(ItemBytes(kKl, i, 0, Padded(i, 5)));
  return PageBytes(kKl, 0, items);
}

// Opens `image` as an index and returns the check's findings.
std::vector<std::string> CheckImage(Headless& h, const std::string& image, bool duplicates = false) {
  h.PutFile("C.IXR", image);
  IndexTree ix;
  OpenIndexFile(ix, "C.IXR", kKl, duplicates);
  std::vector<std::string> findings = CheckIndex(ix);
  CloseIndexFile(ix);
  return findings;
}

bool Mentions(const std::vector<std::string>& findings, const std::string& part) {
  for (const std::string& f : findings) {
    if (f.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(IndexCheck, ASoundTreePasses) {
  Headless h;
  const std::string root = PageBytes(kKl, 1, {ItemBytes(kKl, 22, 2, Padded(22, 5))});
  EXPECT_TRUE(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), Leaf(23, 43), root})).empty());
  EXPECT_TRUE(CheckImage(h, IndexImage(kKl, 0, {})).empty());
}

TEST(IndexCheck, FindsEachBrokenRule) {
  Headless h;
  const std::string root = PageBytes(kKl, 1, {ItemBytes(kKl, 22, 2, Padded(22, 5))});
  // Out of order across pages: the right leaf holds smaller keys.
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), Leaf(2, 22), root})), "out of order"));
  // A key twice without duplicates.
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), Leaf(22, 42), root})), "occurs twice"));
  // A page below the root with fewer than 21 entries.
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), Leaf(23, 30), root})), "fewer than 21"));
  // A page in neither the tree nor the free chain.
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), Leaf(23, 43), root, Leaf(1, 3)})),
                       "neither in the tree nor on the free chain"));
  // A page in the tree and on the free chain.
  std::string freed_leaf = Leaf(23, 43);
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 3, {Leaf(1, 21), freed_leaf, root}, 2, 1)),
                       "in the tree and on the free chain"));
  // Two parents share one page.
  const std::string shared = PageBytes(kKl, 1, {ItemBytes(kKl, 22, 1, Padded(22, 5))});
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 2, {Leaf(1, 21), shared})), "reached twice"));
  // Leaves at different depths.
  const std::string mid = PageBytes(kKl, 1, {ItemBytes(kKl, 22, 2, Padded(22, 5))});
  std::vector<std::string> items;
  for (int i = 0; i < 21; ++i) items.push_back(ItemBytes(kKl, 100 + i, 0, Padded(100 + i, 5)));
  const std::string top = PageBytes(kKl, 3, {ItemBytes(kKl, 99, 5, Padded(99, 5))});
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 4, {Leaf(1, 21), Leaf(23, 43), mid, top, Leaf(100, 120)})),
                       "is a leaf at level 2"));
}

TEST(IndexCheck, DuplicatesMustBeOrderedByRecord) {
  Headless h;
  const std::string page = PageBytes(kKl, 0, {ItemBytes(kKl, 9, 0, "SMITH"), ItemBytes(kKl, 3, 0, "SMITH")});
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 1, {page}), true), "out of order"));
  const std::string good = PageBytes(kKl, 0, {ItemBytes(kKl, 3, 0, "SMITH"), ItemBytes(kKl, 9, 0, "SMITH")});
  EXPECT_TRUE(CheckImage(h, IndexImage(kKl, 1, {good}), true).empty());
  EXPECT_TRUE(Mentions(CheckImage(h, IndexImage(kKl, 1, {good}), false), "occurs twice"));
}

TEST(IndexCheck, SeesChangesStillInThePageBuffer) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "B.IXR", kKl, false);
  std::vector<int32_t> refs;
  for (int i = 1; i <= 500; ++i) {
    int32_t ref = i;
    std::string key = Padded(i, 5);
    InsertKey(ix, ref, key);
  }
  // Nothing was flushed: the file alone is behind, the check is not.
  EXPECT_TRUE(CheckIndex(ix, [&](std::string_view, int32_t r) { refs.push_back(r); }).empty());
  EXPECT_EQ(refs.size(), 500u);
  CloseIndexFile(ix);
}

TEST(IndexCheck, ManyFindingsAreCut) {
  Headless h;
  std::vector<std::string> pages;
  for (int i = 0; i < 200; ++i) pages.push_back(Leaf(1, 3));
  const std::vector<std::string> findings = CheckImage(h, IndexImage(kKl, 0, pages, 5, 7));
  EXPECT_LE(findings.size(), kMaxFindings + 1);
}

}  // namespace
}  // namespace folix

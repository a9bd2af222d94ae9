// Building an index at once from its entries: the shape of the tree (every
// page but the root 21 to 42 items, leaves at one depth), the order of its
// entries, what it refuses, and that insertion and removal keep working on
// it afterwards.
#include "engine/index_build.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::Padded;

// What the pages of a tree look like, read through GetPage.
struct Shape {
  int pages = 0;
  int min_below_root = kPageItems;
  int max_below_root = 0;
  int root_items = 0;
  std::set<int> leaf_depths;
};

void Visit(IndexTree& ix, int32_t p, int depth, Shape& shape) {
  const IndexPage page = GetPage(ix, p);  // a copy: the walk reads on
  ++shape.pages;
  if (p == ix.Root) {
    shape.root_items = page.ItemCount;
  } else {
    shape.min_below_root = std::min<int>(shape.min_below_root, page.ItemCount);
    shape.max_below_root = std::max<int>(shape.max_below_root, page.ItemCount);
  }
  if (page.LeftChild == 0) {
    shape.leaf_depths.insert(depth);
    return;
  }
  for (int i = 0; i <= page.ItemCount; ++i) Visit(ix, ChildOf(page, i), depth + 1, shape);
}

Shape ShapeOf(IndexTree& ix) {
  Shape shape;
  if (ix.Root != 0) Visit(ix, ix.Root, 1, shape);
  return shape;
}

std::vector<std::pair<std::string, int32_t>> Entries(IndexTree& ix) {
  std::vector<std::pair<std::string, int32_t>> all;
  int32_t ref = 0;
  std::string key;
  ResetCursor(ix);
  for (StepNext(ix, ref, key); EngineOk; StepNext(ix, ref, key)) all.emplace_back(key, ref);
  return all;
}

std::vector<IndexEntry> Numbered(int n) {
  std::vector<IndexEntry> entries;
  for (int i = n; i >= 1; --i) entries.push_back({Padded(i, 5), i});  // descending on purpose
  return entries;
}

TEST(IndexBuild, EveryPageButTheRootHolds21To42ItemsWhateverTheCount) {
  for (int n : {1, 2, 42, 43, 44, 45, 46, 87, 88, 903, 1806, 1807, 1849, 1850, 5000, 20000, 65535}) {
    Headless h;
    IndexTree ix;
    CreateIndexFile(ix, "B.IXR", 5, false);
    std::vector<IndexEntry> entries = Numbered(n);
    BuildIndex(ix, entries);
    ASSERT_TRUE(EngineOk);
    const Shape shape = ShapeOf(ix);
    EXPECT_GE(shape.root_items, 1) << n;
    EXPECT_LE(shape.root_items, kPageItems) << n;
    if (shape.pages > 1) {
      EXPECT_GE(shape.min_below_root, kMinItems) << n;
      EXPECT_LE(shape.max_below_root, kPageItems) << n;
    }
    EXPECT_EQ(shape.leaf_depths.size(), 1u) << n;
    EXPECT_EQ(shape.pages, RecordCount(ix) - 1) << n;  // every page of the file is in the tree
    // As full as the rule allows: no more pages than entries / 21 need.
    EXPECT_LE(shape.pages, n / kMinItems + 1) << n;
    EXPECT_TRUE(CheckIndex(ix).empty()) << n;
    const auto all = Entries(ix);
    ASSERT_EQ(all.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(all[i].second, i + 1);
    CloseIndexFile(ix);
    // The header names the root: the file opens as the index it is.
    OpenIndexFile(ix, "B.IXR", 5, false);
    EXPECT_TRUE(CheckIndex(ix).empty()) << n;
    CloseIndexFile(ix);
  }
}

TEST(IndexBuild, EqualKeysComeInRecordNumberOrderOrAreRefused) {
  Headless h;
  IndexTree dup, unique;
  CreateIndexFile(dup, "B.IXN", 8, true);
  CreateIndexFile(unique, "B.IXR", 5, false);
  std::vector<IndexEntry> names = {{"SMITH   ", 7}, {"SMYTH   ", 5}, {"SMITH   ", 3},
                                   {"SMITH   ", 40000}, {"SMITH   ", 3}, {"ADAMSXYZW", 9}};
  std::vector<IndexEntry> refused;
  BuildIndex(dup, names, &refused);
  EXPECT_EQ(Entries(dup), (std::vector<std::pair<std::string, int32_t>>{
                              {"ADAMSXYZ", 9}, {"SMITH   ", 3}, {"SMITH   ", 7},
                              {"SMITH   ", 40000}, {"SMYTH   ", 5}}));
  ASSERT_EQ(refused.size(), 1u);  // the same key and record twice
  EXPECT_EQ(refused[0].ref, 3);
  std::vector<IndexEntry> refs = {{"    5", 12}, {"    5", 4}, {"    2", 8}, {"    5", 30}};
  refused.clear();
  BuildIndex(unique, refs, &refused);
  EXPECT_EQ(Entries(unique), (std::vector<std::pair<std::string, int32_t>>{{"    2", 8}, {"    5", 4}}));
  ASSERT_EQ(refused.size(), 2u);  // the lowest record number keeps the key
  EXPECT_EQ(refused[0].ref, 12);
  EXPECT_EQ(refused[1].ref, 30);
  CloseIndexFile(dup);
  CloseIndexFile(unique);
}

// Keys longer than 8 bytes, alike in their first 8, and keys of at most 8
// bytes (every key of the client indexes) of every length, with zero bytes
// and bytes above 127, record numbers small and large: the entries come in
// the order of the keys' unsigned bytes, a key before the keys it starts,
// equal keys by record number.
TEST(IndexBuild, KeysSortByAllTheirBytes) {
  struct Case {
    const char* what;
    int key_length;
    std::string start;  // every key begins so
    size_t most;        // bytes after it, 0 to most
    std::string alphabet;
    int count;
    unsigned seed;
    int32_t refs;  // record numbers 1 to refs
    int32_t near;  // when not 0, three of four of them 1 to near
  };
  const Case cases[] = {
      {"long keys", 12, "ABCDEFG", 5, std::string("\0AB\x7f\x80\xff", 6), 3000, 11, 50000, 0},
      {"short keys", 8, "", 8, std::string("\0AB \x7f\x80\xff", 7), 5000, 12, 2000000000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    IndexTree ix;
    CreateIndexFile(ix, "L.IXN", c.key_length, true);
    std::mt19937 rng(c.seed);
    std::vector<IndexEntry> entries;
    std::vector<std::pair<std::string, int32_t>> want;
    for (int n = 1; n <= c.count; ++n) {
      std::string key = c.start;
      const size_t length = rng() % (c.most + 1);
      for (size_t i = 0; i < length; ++i) key += c.alphabet[rng() % c.alphabet.size()];
      const uint32_t range = static_cast<uint32_t>(c.near == 0 || n % 4 == 0 ? c.refs : c.near);
      entries.push_back({key, static_cast<int32_t>(rng() % range) + 1});
      want.emplace_back(entries.back().key, entries.back().ref);
    }
    std::sort(want.begin(), want.end());  // the keys' bytes unsigned, as char_traits<char> compares
    want.erase(std::unique(want.begin(), want.end()), want.end());
    BuildIndex(ix, entries);
    EXPECT_EQ(Entries(ix), want);
    EXPECT_TRUE(CheckIndex(ix).empty());
    CloseIndexFile(ix);
  }
}

// A built tree is an ordinary one: random insertions and removals on it keep
// every rule and the entries a model holds.
TEST(IndexBuild, LaterInsertionsAndRemovalsKeepWorking) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "B.IXN", 8, true);
  std::mt19937 rng(5);
  std::set<std::pair<std::string, int32_t>> model;
  std::vector<IndexEntry> entries;
  for (int32_t n = 1; n <= 4000; ++n) {
    std::string key = Padded(static_cast<int>(rng() % 700), 8);
    entries.push_back({key, n});
    model.emplace(key, n);
  }
  BuildIndex(ix, entries);
  for (int step = 0; step < 6000; ++step) {
    if (rng() % 2 == 0) {
      int32_t ref = 4001 + step;
      std::string key = Padded(static_cast<int>(rng() % 700), 8);
      InsertKey(ix, ref, key);
      ASSERT_TRUE(EngineOk);
      model.emplace(key, 4001 + step);
    } else if (!model.empty()) {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      int32_t ref = it->second;
      std::string key = it->first;
      RemoveKey(ix, ref, key);
      ASSERT_TRUE(EngineOk);
      model.erase(it);
    }
    if (step % 1000 == 0) {
      ASSERT_TRUE(CheckIndex(ix).empty()) << step;
    }
  }
  EXPECT_TRUE(CheckIndex(ix).empty());
  EXPECT_EQ(Entries(ix), (std::vector<std::pair<std::string, int32_t>>(model.begin(), model.end())));
  FlushIndexFile(ix);
  CloseIndexFile(ix);
  OpenIndexFile(ix, "B.IXN", 8, true);
  EXPECT_TRUE(CheckIndex(ix).empty());
  CloseIndexFile(ix);
}

// An index that holds entries already gets the new ones one by one.
TEST(IndexBuild, AnIndexWithEntriesGetsThemInserted) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "B.IXR", 5, false);
  for (int k = 1; k <= 100; k += 2) {
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(ix, ref, key);
  }
  std::vector<IndexEntry> entries = Numbered(100);
  std::vector<IndexEntry> refused;
  BuildIndex(ix, entries, &refused);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(refused.size(), 50u);  // the odd keys were there
  EXPECT_EQ(Entries(ix).size(), 100u);
  EXPECT_TRUE(CheckIndex(ix).empty());
  CloseIndexFile(ix);
}

// The pages are written behind the freed ones, which stay on their chain.
TEST(IndexBuild, AnEmptiedIndexKeepsItsFreedPages) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "B.IXR", 5, false);
  for (int k = 1; k <= 300; ++k) {
    int32_t ref = k;
    std::string key = Padded(k, 5);
    InsertKey(ix, ref, key);
  }
  for (int k = 1; k <= 300; ++k) {
    int32_t ref = k;
    std::string key = Padded(k, 5);
    RemoveKey(ix, ref, key);
  }
  ASSERT_EQ(ix.Root, 0);
  const int32_t freed = ix.FreeCount;
  ASSERT_GT(freed, 0);
  std::vector<IndexEntry> entries = Numbered(500);
  BuildIndex(ix, entries);
  EXPECT_EQ(ix.FreeCount, freed);
  EXPECT_TRUE(CheckIndex(ix).empty());
  EXPECT_EQ(Entries(ix).size(), 500u);
  CloseIndexFile(ix);
}

}  // namespace
}  // namespace folix

// An index read whole: every entry of the tree once, whatever its shape,
// and a damaged tree told apart without ending the program.
#include "engine/index_image.h"

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/index_build.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::ItemBytes;
using testing::PageBytes;
using testing::Padded;

using Entry = std::pair<std::string, int32_t>;

std::vector<Entry> Stepped(IndexTree& ix) {
  std::vector<Entry> all;
  int32_t ref = 0;
  std::string key;
  ResetCursor(ix);
  for (StepNext(ix, ref, key); EngineOk; StepNext(ix, ref, key)) all.emplace_back(key, ref);
  return all;
}

// The entries an image visits (sorted) and the count it gives.
std::pair<std::vector<Entry>, int64_t> Imaged(IndexTree& ix) {
  IndexImage image;
  std::vector<Entry> seen;
  if (!image.Read(ix)) return {seen, -2};
  const int64_t count = image.VisitPages([&](const IndexPage& page) {
    for (int i = 1; i <= page.ItemCount; ++i) {
      const int32_t ref = ItemOf(page, i).DataRef;
      seen.emplace_back(std::string(KeyOf(ItemOf(page, i))), ref);
    }
  });
  std::sort(seen.begin(), seen.end());
  return {seen, count};
}

// Trees built at once, grown by insertion, thinned by removal (freed pages
// on the chain), each read back from its file.
TEST(IndexImageTest, VisitsEveryEntryOfTheTreeOnce) {
  struct Case {
    const char* what;
    int built;     // entries built at once
    int inserted;  // then inserted one by one
    int removed;   // then every removed-th entry taken out (0: none)
  };
  const Case cases[] = {
      {"empty", 0, 0, 0},         {"one page", 30, 0, 0},
      {"built, two levels", 900, 0, 0}, {"built, three levels", 20000, 0, 0},
      {"inserted", 0, 3000, 0},   {"built and inserted", 5000, 700, 0},
      {"thinned", 0, 4000, 3},    {"thinned to nothing", 0, 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    IndexTree ix;
    CreateIndexFile(ix, "T.IXN", 8, true);
    std::vector<IndexEntry> entries;
    for (int i = 1; i <= c.built; ++i) entries.push_back({"K" + Padded((i * 7919) % 997, 7), i});
    BuildIndex(ix, entries);
    for (int i = 1; i <= c.inserted; ++i) {
      int32_t ref = c.built + i;
      std::string key = "K" + Padded((i * 37) % 1000, 7);
      InsertKey(ix, ref, key);
    }
    for (int i = 1; c.removed > 0 && i <= c.inserted; i += c.removed) {
      int32_t ref = c.built + i;
      std::string key = "K" + Padded((i * 37) % 1000, 7);
      RemoveKey(ix, ref, key);
    }
    CloseIndexFile(ix);
    OpenIndexFile(ix, "T.IXN", 8, true, OpenMode{FileLock::kShared, true});
    std::vector<Entry> expected = Stepped(ix);
    std::sort(expected.begin(), expected.end());
    const auto [seen, count] = Imaged(ix);
    EXPECT_EQ(count, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(seen, expected);
    CloseIndexFile(ix);
  }
}

// Trees no program writes: each is told apart (-1), none ends the program.
TEST(IndexImageTest, ADamagedTreeIsToldApart) {
  constexpr int kl = 8;
  const auto item = [](int32_t ref, int32_t right, const std::string& key) {
    return ItemBytes(kl, ref, right, key);
  };
  const std::string leaf2 = PageBytes(kl, 0, {item(1, 0, "B")});
  const std::string leaf3 = PageBytes(kl, 0, {item(2, 0, "D")});
  struct Case {
    const char* what;
    int32_t root;
    std::vector<std::string> pages;
  };
  std::string counted_43 = PageBytes(kl, 0, {item(1, 0, "A")});
  counted_43[0] = 43;
  std::string negative = counted_43;
  negative[0] = static_cast<char>(-1);
  std::string long_key = PageBytes(kl, 0, {item(1, 0, "A")});
  long_key[5 + 8] = 9;  // the key length byte
  // Inner pages deeper than any tree: page n leads down to page n + 1 and
  // to the leaf 10 + n.
  std::vector<std::string> deep;
  for (int32_t n = 1; n <= 9; ++n) deep.push_back(PageBytes(kl, n + 1, {item(n, 10 + n, "K")}));
  for (int32_t n = 10; n <= 19; ++n) deep.push_back(leaf2);
  const Case cases[] = {
      {"a page reached twice", 1, {PageBytes(kl, 2, {item(5, 2, "C")}), leaf2}},
      {"a page that leads to itself", 1, {PageBytes(kl, 1, {item(5, 2, "C")}), leaf2}},
      {"a child outside the file", 1, {PageBytes(kl, 2, {item(5, 9, "C")}), leaf2}},
      {"a root outside the file", 7, {leaf2}},
      {"leaf and inner entries mixed", 1, {PageBytes(kl, 2, {item(5, 0, "C")}), leaf2, leaf3}},
      {"an item count of 43", 1, {counted_43}},
      {"an item count below 0", 1, {negative}},
      {"a key longer than the key length", 1, {long_key}},
      {"deeper than a tree can be", 1, deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    h.PutFile("D.IXN", testing::IndexImage(kl, c.root, c.pages));
    IndexTree ix;
    OpenIndexFile(ix, "D.IXN", kl, true, OpenMode{FileLock::kShared, true});
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(Imaged(ix).second, -1);
    ForgetIndex(ix);
  }
  // The sound tree these are made from counts its three entries.
  Headless h;
  h.PutFile("S.IXN", testing::IndexImage(kl, 1, {PageBytes(kl, 2, {item(5, 3, "C")}), leaf2, leaf3}));
  IndexTree ix;
  OpenIndexFile(ix, "S.IXN", kl, true, OpenMode{FileLock::kShared, true});
  EXPECT_EQ(Imaged(ix).second, 3);
  ForgetIndex(ix);
}

// A file cut shorter after the open is not read (the reader falls back);
// random damage never ends the program and never reads outside the image.
TEST(IndexImageTest, ACutOrRandomlyDamagedFileIsSurvived) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "R.IXN", 8, true);
  std::vector<IndexEntry> entries;
  for (int i = 1; i <= 3000; ++i) entries.push_back({"N" + Padded((i * 37) % 1000, 7), i});
  BuildIndex(ix, entries);
  CloseIndexFile(ix);
  const std::string sound = h.FileBytes("R.IXN");
  OpenIndexFile(ix, "R.IXN", 8, true, OpenMode{FileLock::kShared, true});
  h.PutFile("R.IXN", sound.substr(0, sound.size() / 2));
  IndexImage image;
  EXPECT_FALSE(image.Read(ix));
  EXPECT_EQ(image.VisitPages([](const IndexPage&) {}), -1);
  ForgetIndex(ix);
  const size_t page = PageSizeFor(8);
  int damaged = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 rng(seed);
    std::string bytes = sound;
    for (int i = 0; i < 1 + static_cast<int>(rng() % 6); ++i) {
      const size_t p = 1 + rng() % (bytes.size() / page - 1);
      const size_t at = rng() % 2 == 0 ? rng() % 5 : 5 + (rng() % 42) * 17 + 4 + rng() % 5;
      bytes[p * page + at] = static_cast<char>(rng() % 256);
    }
    h.PutFile("R.IXN", bytes);
    OpenIndexFile(ix, "R.IXN", 8, true, OpenMode{FileLock::kShared, true});
    const int64_t count = Imaged(ix).second;
    // Each page visited once, so never more than its items.
    EXPECT_LE(count, static_cast<int64_t>(kPageItems) * static_cast<int64_t>(bytes.size() / page)) << seed;
    EXPECT_GE(count, -1) << seed;
    damaged += count == -1;
    ForgetIndex(ix);
  }
  EXPECT_GT(damaged, 50);
}

}  // namespace
}  // namespace folix

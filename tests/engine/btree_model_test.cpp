// The B-tree against a model: long random sequences of insertions,
// removals, finds and steps, checked against a sorted container and against
// the tree's invariants, across closing and reopening.
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::Padded;

// Runs each operation on the engine's index and on a std::set ordered by the engine's own key
// comparison, then compares success flag, key, ref and cursor. The operations share the index, the
// model and one random generator, so a failed step would mislead every later one and the loops
// stop at the first fatal failure. Insertions, removals and reopening empty the model's cursor,
// while finds and steps place it for the next step. CheckWhole compares the entire contents at
// intervals, and a separate test fills an index with 65,535 ascending keys.
struct Entry {
  std::string key;
  int32_t ref;
};

// The index's order: keys as unsigned bytes, then (with duplicates) refs.
struct EntryOrder {
  // When false, two entries with the same key are equal whatever their refs, so the set refuses
  // the second, as a unique index does.
  bool duplicates;
  bool operator()(const Entry& a, const Entry& b) const {
    return CompareKeys(a.key, b.key, a.ref, b.ref, duplicates) < 0;
  }
};

// What the index should hold and where its cursor should stand.
class Model {
 public:
  explicit Model(bool duplicates) : entries_(EntryOrder{duplicates}) {}

  using Set = std::set<Entry, EntryOrder>;
  Set entries_;
  // Empty matches an engine cursor of Depth 0: a step forward then delivers the first entry and a
  // step back the last. It holds a copy, so erasing from the set cannot leave it dangling.
  std::optional<Entry> cursor_;

  // The first entry not below `key` (refs of data records are at least 1).
  Set::iterator LowerBound(const std::string& key) { return entries_.lower_bound({key, 0}); }
};

// The number of levels of the tree (0 when empty).
int Height(IndexTree& ix) {
  // Following the leftmost children is enough because all leaves of a B-tree lie at the same
  // depth; a leaf's LeftChild is 0, which ends the loop.
  int levels = 0;
  for (int32_t p = ix.Root; p != 0; p = GetPage(ix, p).LeftChild) ++levels;
  return levels;
}

struct Config {
  const char* name;
  int key_length;
  bool duplicates;
};

class BTreeModel : public ::testing::TestWithParam<Config> {
 protected:
  // The fixed seed makes a failure repeatable. It depends on the key length alone, so the two
  // configurations of length 8 both start from 12353.
  BTreeModel() : model_(GetParam().duplicates), rng_(12345 + GetParam().key_length) {}

  void SetUp() override {
    CreateIndexFile(ix_, "MODEL.IX", GetParam().key_length, GetParam().duplicates);
    ASSERT_TRUE(EngineOk);
  }

  // A key from a small space, so that keys meet again; sometimes longer than
  // the key length (the engine cuts it) or a prefix of another.
  std::string RandomKey() {
    const int kl = GetParam().key_length;
    if (kl == 5) return Padded(std::uniform_int_distribution<int>(1, 4000)(rng_), 5);
    if (kl == 8) {
      // One name starts with a byte above 127, which would sort before the letters if keys were
      // compared as signed characters.
      static const char* const names[] = {"SMITH", "SMYTHE", "JONES", "ABBOT", "ZIMMER", "\x82TOILE", "O'NEIL"};
      std::string k = names[std::uniform_int_distribution<int>(0, 6)(rng_)];
      k += std::to_string(std::uniform_int_distribution<int>(0, 60)(rng_));
      return k;  // up to 9 characters: some are cut
    }
    // Covers the empty key and, with a key length of 56, keys of 57 to 60 characters that get cut.
    // Three letters make shared prefixes frequent.
    const int len = std::uniform_int_distribution<int>(0, 60)(rng_);
    std::string k;
    for (int i = 0; i < len; ++i) k += static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(rng_));
    return k;
  }
  int32_t RandomRef() {
    // With duplicates the ref is part of the order, so a small range is needed for the same key
    // and ref to come up twice.
    return GetParam().duplicates ? std::uniform_int_distribution<int32_t>(1, 40)(rng_)
                                 : std::uniform_int_distribution<int32_t>(1, 100000)(rng_);
  }
  std::string Cut(std::string k) const {
    if (k.size() > static_cast<size_t>(GetParam().key_length)) k.resize(GetParam().key_length);
    return k;
  }

  void Insert(const std::string& k, int32_t r) {
    std::string key = k;
    int32_t ref = r;
    InsertKey(ix_, ref, key);
    // The set reports false when an equal entry is present, and the engine must refuse in exactly
    // those cases. In a unique index a second insertion of a key fails even with another ref.
    const bool added = model_.entries_.insert({Cut(k), r}).second;
    ASSERT_EQ(EngineOk, added) << "insert " << k << " " << r;
    model_.cursor_.reset();
  }

  void Remove(const std::string& k, int32_t r) {
    std::string key = k;
    int32_t ref = r;
    RemoveKey(ix_, ref, key);
    auto it = model_.entries_.find({Cut(k), r});
    ASSERT_EQ(EngineOk, it != model_.entries_.end()) << "remove " << k << " " << r;
    if (it != model_.entries_.end()) {
      // In a unique index the entry is found by key alone, so the ref passed in may differ from
      // the stored one; the engine must hand back the stored ref. Compared before the erase, which
      // invalidates the iterator.
      ASSERT_EQ(ref, it->ref);
      model_.entries_.erase(it);
    }
    model_.cursor_.reset();
  }

  // Delivers `it` (or nothing at the end) into the model's cursor and checks
  // the engine delivered the same.
  void ExpectDelivered(Model::Set::iterator it, bool ok, const std::string& key, int32_t ref,
                       const std::string& what) {
    if (it == model_.entries_.end()) {
      model_.cursor_.reset();
      ASSERT_EQ(ix_.Cursor.Depth, 0) << what;
      return;
    }
    model_.cursor_ = *it;
    ASSERT_EQ(key, it->key) << what;
    ASSERT_EQ(ref, it->ref) << what;
    (void)ok;
  }

  // The two kinds of index differ on a miss. With keys 10 and 20, looking for 15 in a unique index
  // leaves ref untouched and the cursor on 10, so the next step forward delivers 20. With
  // duplicates the search itself delivers 20 and stands on it, though EngineOk is false.
  void FindExactOp(const std::string& k) {
    std::string key = k;
    // No stored ref is negative, so a ref still at -5 shows that the engine did not write to it.
    int32_t ref = -5;
    FindExact(ix_, ref, key);
    const std::string cut = Cut(k);
    ASSERT_EQ(key.size() <= cut.size() || GetParam().duplicates, true);
    auto lb = model_.LowerBound(cut);
    if (!GetParam().duplicates) {
      const bool found = lb != model_.entries_.end() && lb->key == cut;
      ASSERT_EQ(EngineOk, found) << "find exact " << k;
      ASSERT_EQ(key, cut);
      if (found) {
        ASSERT_EQ(ref, lb->ref);
        model_.cursor_ = *lb;
      } else {
        ASSERT_EQ(ref, -5);
        // Nothing lies below the key, so the cursor stands on no entry.
        if (lb == model_.entries_.begin()) {
          model_.cursor_.reset();
        } else {
          model_.cursor_ = *std::prev(lb);
        }
      }
      return;
    }
    const bool found = lb != model_.entries_.end() && lb->key == cut;
    ASSERT_EQ(EngineOk, found) << "find exact " << k;
    ExpectDelivered(lb, EngineOk, key, ref, "find exact " + k);
  }

  void FindAtLeastOp(const std::string& k) {
    std::string key = k;
    int32_t ref = -5;
    FindAtLeast(ix_, ref, key);
    auto lb = model_.LowerBound(Cut(k));
    ASSERT_EQ(EngineOk, lb != model_.entries_.end()) << "find at least " << k;
    ExpectDelivered(lb, EngineOk, key, ref, "find at least " + k);
  }

  void StepOp(bool forward) {
    std::string key;
    int32_t ref = -5;
    Model::Set::iterator next;
    if (forward) {
      StepNext(ix_, ref, key);
      next = model_.cursor_ ? model_.entries_.upper_bound(*model_.cursor_) : model_.entries_.begin();
    } else {
      StepPrev(ix_, ref, key);
      // The lower bound of the cursor's entry is that entry itself, so the one before it is
      // wanted. At the first entry there is none, and end() stands for failure.
      auto at = model_.cursor_ ? model_.entries_.lower_bound(*model_.cursor_) : model_.entries_.end();
      next = at == model_.entries_.begin() ? model_.entries_.end() : std::prev(at);
    }
    ASSERT_EQ(EngineOk, next != model_.entries_.end()) << (forward ? "step next" : "step prev");
    ExpectDelivered(next, EngineOk, key, ref, forward ? "step next" : "step prev");
  }

  // The tree's invariants hold and it holds exactly the model's entries.
  void CheckWhole() {
    std::vector<Entry> seen;
    const std::vector<std::string> findings =
        CheckIndex(ix_, [&](std::string_view k, int32_t r) { seen.push_back({std::string(k), r}); });
    for (const std::string& f : findings) ADD_FAILURE() << f;
    ASSERT_TRUE(findings.empty());
    // Must come before the loop, which advances the model's iterator once for each entry seen and
    // would run past the end if the sizes differed.
    ASSERT_EQ(seen.size(), model_.entries_.size());
    auto it = model_.entries_.begin();
    for (const Entry& e : seen) {
      ASSERT_EQ(e.key, it->key);
      ASSERT_EQ(e.ref, it->ref);
      ++it;
    }
    // Only whether there is a position is compared here; a wrong position shows up at the next
    // step.
    ASSERT_EQ(ix_.Cursor.Depth == 0, !model_.cursor_.has_value());
  }

  void Reopen() {
    CloseIndexFile(ix_);
    OpenIndexFile(ix_, "MODEL.IX", GetParam().key_length, GetParam().duplicates);
    ASSERT_TRUE(EngineOk);
    model_.cursor_.reset();
  }

  // A key of the model, or a random one.
  std::pair<std::string, int32_t> PresentOrRandom() {
    // Three calls in four pick an existing entry, so that removals and exact finds often succeed;
    // the rest mostly try misses.
    if (!model_.entries_.empty() && std::uniform_int_distribution<int>(0, 3)(rng_) != 0) {
      auto it = model_.LowerBound(RandomKey());
      if (it == model_.entries_.end()) it = model_.entries_.begin();
      return {it->key, it->ref};
    }
    return {RandomKey(), RandomRef()};
  }

  // Out of 100 operations about 40 insert, 22 remove, 10 find exactly, 10 find at least, and 9
  // each walk forward or back by 1 to 30 steps.
  void RunRandom(int ops) {
    for (int op = 1; op <= ops; ++op) {
      const int what = std::uniform_int_distribution<int>(0, 99)(rng_);
      if (what < 40) {
        Insert(RandomKey(), RandomRef());
      } else if (what < 62) {
        const auto [k, r] = PresentOrRandom();
        Remove(k, r);
      } else if (what < 72) {
        FindExactOp(PresentOrRandom().first);
      } else if (what < 82) {
        FindAtLeastOp(RandomKey());
      } else {
        const bool forward = what < 91;
        const int steps = std::uniform_int_distribution<int>(1, 30)(rng_);
        for (int s = 0; s < steps && !HasFatalFailure(); ++s) StepOp(forward);
      }
      // A failed ASSERT returns only from the helper it stands in, so the loop has to ask for the
      // failure itself.
      if (HasFatalFailure()) return;
      if (op % 1000 == 0) CheckWhole();
      if (op % 4000 == 0) Reopen();
      if (HasFatalFailure()) return;
    }
  }

  Headless h_;
  IndexTree ix_;
  Model model_;
  std::mt19937 rng_;
};

TEST_P(BTreeModel, RandomOperationsMatchTheModel) {
  RunRandom(20000);
  CheckWhole();
}

TEST_P(BTreeModel, AFourLevelTreeGrowsAndShrinksBackToNothing) {
  // Ascending insertion leaves pages about half full: four levels from a
  // little over 21,000 entries on.
  const int kl = GetParam().key_length;
  // With at least 21 entries in each page below the root, four levels need at least 2 * 22 * 22 *
  // 22 - 1 = 21,295 entries; 24,000 is safely above that.
  const int count = 24000;
  auto key_of = [&](int i) {
    std::string k = Padded(i, 6);
    if (kl == 5) k = Padded(i, 5);
    // 50 characters and a 6-character number fill the 56 exactly, so the keys differ only at their
    // very end.
    if (kl == 56) k = std::string(50, 'x') + k;
    return k;
  };
  for (int i = 1; i <= count; ++i) {
    Insert(key_of(i), i);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Height(ix_), 4);
  CheckWhole();
  Reopen();
  EXPECT_EQ(Height(ix_), 4);
  RunRandom(3000);
  CheckWhole();
  // Remove everything, in an order that is neither ascending nor descending.
  std::vector<Entry> all(model_.entries_.begin(), model_.entries_.end());
  // Works on a copy, since Remove erases from the model's set, and uses the seeded generator so
  // the order is repeatable.
  std::shuffle(all.begin(), all.end(), rng_);
  for (size_t i = 0; i < all.size(); ++i) {
    Remove(all[i].key, all[i].ref);
    if (HasFatalFailure()) return;
    if (i % 5000 == 0) CheckWhole();
  }
  EXPECT_EQ(ix_.Root, 0);
  // RecordCount includes one record that is not a page, hence the 1 taken off.
  EXPECT_EQ(ix_.FreeCount, RecordCount(ix_) - 1);  // every page on the free chain
  CheckWhole();
}

// Lengths 8 and 56 run with and without duplicates, length 5 only without. The name becomes part
// of the test's name, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Keys, BTreeModel,
                         ::testing::Values(Config{"RefNo5", 5, false}, Config{"Name8Dup", 8, true},
                                           Config{"Date8", 8, false}, Config{"Long56Dup", 56, true},
                                           Config{"Long56", 56, false}),
                         [](const ::testing::TestParamInfo<Config>& param_info) { return param_info.param.name; });

TEST(BTreeScale, AllRefNosInAscendingOrderFitAndStayFindable) {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "ALL.IXR", 5, false);
  for (int32_t i = 1; i <= 65535; ++i) {
    int32_t ref = i;
    // A common width makes the byte order of the keys agree with the order of the numbers.
    std::string key = Padded(i, 5);
    InsertKey(ix, ref, key);
    ASSERT_TRUE(EngineOk) << i;
  }
  EXPECT_EQ(Height(ix), 4);
  CloseIndexFile(ix);
  OpenIndexFile(ix, "ALL.IXR", 5, false);
  ASSERT_TRUE(EngineOk);
  int32_t previous = 0;
  // Demanding each ref to be one above the last proves that none is missing, repeated or out of
  // order; the final value shows the walk reached the end.
  const std::vector<std::string> findings = CheckIndex(ix, [&](std::string_view, int32_t r) {
    EXPECT_EQ(r, previous + 1);
    previous = r;
  });
  // front() is evaluated only when the expectation fails, and then there is a finding to show.
  EXPECT_TRUE(findings.empty()) << findings.front();
  EXPECT_EQ(previous, 65535);
  for (int32_t i = 1; i <= 65535; i += 97) {
    int32_t ref = 0;
    std::string key = Padded(i, 5);
    FindExact(ix, ref, key);
    ASSERT_TRUE(EngineOk);
    ASSERT_EQ(ref, i);
  }
  int32_t ref = 0;
  std::string key;
  ResetCursor(ix);
  StepPrev(ix, ref, key);
  EXPECT_EQ(ref, 65535);
  CloseIndexFile(ix);
}

}  // namespace
}  // namespace folix

// Finding and stepping: the cases the engine's callers rely on.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::Padded;

// Equality is defaulted so that whole vectors of entries can be compared at once, key and record
// together. The tests fill it as {key, ref}, so the order of the two members matters.
struct Entry {
  std::string key;
  int32_t ref;
  bool operator==(const Entry&) const = default;
};

// InsertKey works on the caller's own variables, so the constant arguments are first copied into
// locals. The ASSERT leaves only this helper: after a failed insertion the calling test is marked
// failed but still runs on.
void Add(IndexTree& ix, const std::string& k, int32_t r) {
  int32_t ref = r;
  std::string key = k;
  InsertKey(ix, ref, key);
  ASSERT_TRUE(EngineOk) << k << " " << r;
}

// Every entry by StepNext from the start.
std::vector<Entry> AllForward(IndexTree& ix) {
  std::vector<Entry> out;
  ResetCursor(ix);
  int32_t ref = 0;
  std::string key;
  // EngineOk is read right after each step and before anything is stored, so the step that runs
  // off the end adds no entry. That last step also leaves the cursor at its reset position.
  for (StepNext(ix, ref, key); EngineOk; StepNext(ix, ref, key)) out.push_back({key, ref});
  return out;
}

// Each test gets a fresh pair of these. The order of the members counts: h is constructed before
// ix and destroyed after it, so it outlives the index in tests that end without closing the file.
class IndexSearch : public ::testing::Test {
 protected:
  Headless h;
  IndexTree ix;
};

TEST_F(IndexSearch, AnEmptyTreeFindsAndDeliversNothing) {
  CreateIndexFile(ix, "E.IXR", 5, false);
  int32_t ref = 77;
  std::string key = "abcdefgh";
  FindExact(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(key, "abcde");  // only cut to the key length
  EXPECT_EQ(ref, 77);
  EXPECT_EQ(ix.Cursor.Depth, 0);
  FindAtLeast(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepNext(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepPrev(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  // Neither searches nor steps that fail here touch the caller's variables beyond the cut, so
  // EngineOk is the only sign that nothing was delivered.
  EXPECT_EQ(key, "abcde");
  EXPECT_EQ(ref, 77);
  EXPECT_EQ(ix.Cursor.Depth, 0);
}

TEST_F(IndexSearch, FindsWithoutDuplicates) {
  CreateIndexFile(ix, "R.IXR", 5, false);
  Add(ix, "  100", 1);
  Add(ix, "  200", 2);
  Add(ix, "  300", 3);
  int32_t ref = 0;
  std::string key = "  200";
  FindExact(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 2);
  key = "  150";
  ref = -1;
  FindExact(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(ref, -1);
  // The failed search still left the cursor in the gap where "  150" would stand, so a step
  // forward delivers the first key above it.
  StepNext(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, "  200");
  EXPECT_EQ(ref, 2);
  key = "  150";
  FindAtLeast(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, "  200");
  key = "  400";
  FindAtLeast(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(ix.Cursor.Depth, 0);
  // Numbers are padded on the left so that byte order is number order: in the third place a blank
  // (32) comes before "1" (49), which puts "   50" ahead of "  100".
  key = "   50";
  FindAtLeast(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, "  100");
  EXPECT_EQ(ref, 1);
  // Inserting an existing key changes nothing.
  ref = 9;
  key = "  200";
  InsertKey(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(AllForward(ix), (std::vector<Entry>{{"  100", 1}, {"  200", 2}, {"  300", 3}}));
  // Removing without duplicates takes the key whatever ref holds.
  ref = 55;
  key = "  300";
  RemoveKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  // The record number comes back through the caller's variable: 55 went in and 3, the record
  // stored under the key, came out.
  EXPECT_EQ(ref, 3);
  key = "  250";
  RemoveKey(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(AllForward(ix), (std::vector<Entry>{{"  100", 1}, {"  200", 2}}));
}

TEST_F(IndexSearch, FindsWithDuplicates) {
  CreateIndexFile(ix, "N.IXN", 8, true);
  Add(ix, "SMITH", 7);
  Add(ix, "SMITH", 3);
  Add(ix, "SMYTH", 5);
  EXPECT_EQ(AllForward(ix), (std::vector<Entry>{{"SMITH", 3}, {"SMITH", 7}, {"SMYTH", 5}}));
  int32_t ref = 0;
  std::string key = "SMITH";
  // The record number passed in is 0, which no entry has. An exact search goes by the key alone
  // and delivers the first of the equal keys, the one with the lowest record.
  FindExact(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 3);
  StepNext(ix, ref, key);
  EXPECT_EQ(ref, 7);
  StepNext(ix, ref, key);
  EXPECT_EQ(key, "SMYTH");
  EXPECT_EQ(ref, 5);
  key = "SMIT";
  // Unlike in an index without duplicates, where ref kept its -1, a miss here overwrites key and
  // ref with the next entry. A caller that ignores EngineOk would take SMITH, 3 for a match.
  FindExact(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(key, "SMITH");
  EXPECT_EQ(ref, 3);
  // The same key with another record is added, with the same record refused.
  ref = 9;
  key = "SMITH";
  InsertKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  ref = 7;
  key = "SMITH";
  InsertKey(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  // Removal with duplicates needs key and record.
  ref = 8;
  key = "SMITH";
  RemoveKey(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  ref = 7;
  RemoveKey(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(AllForward(ix), (std::vector<Entry>{{"SMITH", 3}, {"SMITH", 9}, {"SMYTH", 5}}));
}

TEST_F(IndexSearch, RemovingOwnKeyLeavesTheKeyOfAnotherRecord) {
  CreateIndexFile(ix, "R.IXR", 5, false);
  // Sixty entries do not fit in one page of 42. Key i belongs to record 100 + i, so key 30 is
  // record 130, and 7 is the record of none of them.
  for (int i = 1; i <= 60; ++i) Add(ix, Padded(i, 5), 100 + i);  // two levels
  std::string key = Padded(30, 5);
  RemoveOwnKey(ix, 7, key);
  EXPECT_FALSE(EngineOk);
  EXPECT_EQ(AllForward(ix).size(), 60u);
  key = Padded(30, 5);
  RemoveOwnKey(ix, 130, key);
  EXPECT_TRUE(EngineOk);
  const std::vector<Entry> left = AllForward(ix);
  EXPECT_EQ(left.size(), 59u);
  EXPECT_EQ(std::count(left.begin(), left.end(), Entry{Padded(30, 5), 130}), 0);
}

TEST_F(IndexSearch, DuplicatesFarApartInRecordNumberStayInOrder) {
  CreateIndexFile(ix, "N.IXN", 8, true);
  // Record numbers need all 32 bits in the comparison. Cut to 16 signed bits, 40000 would turn
  // into -25536 and 70000 into 4464, and 40000 would come out ahead of 5.
  Add(ix, "SAME", 40000);
  Add(ix, "SAME", 5);
  Add(ix, "SAME", 70000);
  EXPECT_EQ(AllForward(ix), (std::vector<Entry>{{"SAME", 5}, {"SAME", 40000}, {"SAME", 70000}}));
}

TEST_F(IndexSearch, KeysAreCutInTheCallersVariable) {
  CreateIndexFile(ix, "N.IXN", 8, true);
  Add(ix, "ABCDEFGHIJ", 1);  // stored as its first 8 characters
  int32_t ref = 0;
  std::string key = "ABCDEFGHXYZ";
  // The key searched for and the key inserted differ only after the eighth character, so both are
  // cut to ABCDEFGH and match.
  FindExact(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(key, "ABCDEFGH");
  EXPECT_EQ(ref, 1);
}

TEST_F(IndexSearch, KeysCompareAsUnsignedBytesWithThePrefixFirst) {
  EXPECT_EQ(CompareKeys("AB", "ABC", 0, 0, false), -1);
  EXPECT_EQ(CompareKeys("ABC", "AB", 0, 0, false), 1);
  EXPECT_EQ(CompareKeys("\x82", "z", 0, 0, false), 1);  // 130 sorts after 122
  // The record numbers decide only between equal keys, and only when the last argument is true.
  // They compare as signed numbers, so -1 comes before 5.
  EXPECT_EQ(CompareKeys("", "", 3, 4, true), -1);
  EXPECT_EQ(CompareKeys("A", "A", 3, 4, false), 0);
  EXPECT_EQ(CompareKeys("A", "A", 40000, 5, true), 1);
  EXPECT_EQ(CompareKeys("A", "A", -1, 5, true), -1);
}

// The search within a page puts every key where CompareKeys puts it: keys
// that are prefixes of others, zero and high bytes, every length up to the
// longest, with and without duplicates.
TEST_F(IndexSearch, ThePageSearchFollowsTheKeyOrderForKeysOfEveryLength) {
  // Strings with a zero byte are built with an explicit length, since a plain literal would end at
  // that byte. "A" and "A" with a zero byte behind it differ in length alone, so a search that
  // filled short keys up with zeros would take them for one key.
  const std::vector<std::string> texts = {
      "",         std::string(1, '\0'), std::string("A\0", 2), "A",        "AB",
      "AB\x01",   "ABCDEFG",            "ABCDEFGH",            "ABCDEFGHI", "ABCDEFGI",
      "\x7f\xff", "\x80",               "\xff\xff\xff\xff\xff\xff\xff\xff", "\xff\xff\xff\xff\xff\xff\xff\xff\x01",
      "SMITH, J", "SMITH   ", "SMIT",
  };
  for (const bool duplicates : {false, true}) {
    std::vector<Entry> entries;
    for (size_t i = 0; i < texts.size(); ++i) {
      entries.push_back({texts[i], static_cast<int32_t>(10 * i + 10)});
      if (duplicates) entries.push_back({texts[i], static_cast<int32_t>(10 * i + 15)});
    }
    const auto before = [&](const Entry& a, const Entry& b) {
      return CompareKeys(a.key, b.key, a.ref, b.ref, duplicates) < 0;
    };
    std::sort(entries.begin(), entries.end(), before);
    // The 17 texts give 34 entries with duplicates, which fit the 42 items of a page. Adding more
    // than four texts would fail here, before the loop below could write past the last item.
    ASSERT_LE(entries.size(), size_t{kPageItems});
    IndexPage page{};
    page.ItemCount = static_cast<int8_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      IndexItem& item = ItemOf(page, static_cast<int>(i + 1));
      item.DataRef = entries[i].ref;
      item.KeyLen = static_cast<uint8_t>(entries[i].key.size());
      std::memcpy(item.Key, entries[i].key.data(), entries[i].key.size());
    }
    std::vector<std::string> probes = texts;
    probes.insert(probes.end(), {std::string("A\0\0", 3), "AA", "ABCDEFGG", "ZZZZZZZZ", "\x81"});
    for (const std::string& key : probes) {
      // Stored record numbers run from 10 to 175, so 0 lies before and 1000 behind all of them.
      // With duplicates, 10 and 15 match only the two entries of the empty key.
      for (const int32_t ref : {0, 10, 15, 1000}) {
        // A plain scan gives the expected answer: the number of the last item that sorts before
        // the probe, or 0 if there is none. For "AA" without duplicates that is 4, after the empty
        // key, the zero byte, "A" and "A" with a zero byte.
        int below = 0;
        bool found = false;
        for (size_t i = 0; i < entries.size(); ++i) {
          const int c = CompareKeys(key, entries[i].key, ref, entries[i].ref, duplicates);
          if (c > 0) below = static_cast<int>(i + 1);
          if (c == 0) found = true;
        }
        const PageSearch s = SearchPage(page, key, ref, duplicates);
        const std::string shown = ::testing::PrintToString(key) + " " + std::to_string(ref);
        EXPECT_EQ(s.found, found) << shown;
        if (!found) {
          EXPECT_EQ(s.item, below) << shown;
        } else {
          // On a hit, s.item is the matching item itself, not the one before it, so the item is
          // compared with the probe.
          const IndexItem& item = ItemOf(page, s.item);
          EXPECT_EQ(CompareKeys(key, KeyOf(item), ref, item.DataRef, duplicates), 0);
        }
      }
    }
  }
}

TEST_F(IndexSearch, SteppingWrapsAtBothEnds) {
  CreateIndexFile(ix, "R.IXR", 5, false);
  for (int i = 1; i <= 3; ++i) Add(ix, Padded(i, 5), i);
  int32_t ref = 0;
  std::string key;
  for (int i = 1; i <= 3; ++i) StepNext(ix, ref, key);
  EXPECT_EQ(ref, 3);
  // Running off either end fails once and leaves the cursor reset. From there StepNext begins at
  // the first entry and StepPrev at the last, so the step after a failure wraps around.
  StepNext(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepNext(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 1);
  StepPrev(ix, ref, key);
  EXPECT_FALSE(EngineOk);
  StepPrev(ix, ref, key);
  EXPECT_TRUE(EngineOk);
  EXPECT_EQ(ref, 3);
  ResetCursor(ix);
  StepPrev(ix, ref, key);
  EXPECT_EQ(ref, 3);
  // Every insertion and removal resets the cursor.
  Add(ix, Padded(9, 5), 9);
  // The cursor stood on record 3, so without the reset this step would deliver the new record 9.
  StepNext(ix, ref, key);
  EXPECT_EQ(ref, 1);
}

TEST_F(IndexSearch, InnerEntriesAreResultsInOneAscendingSequence) {
  CreateIndexFile(ix, "R.IXR", 5, false);
  std::vector<Entry> want;
  for (int i = 1; i <= 200; ++i) {
    // Only multiples of 3 are stored, which leaves i * 3 - 1 free as a gap just below key i: for i
    // = 1, a search for 2 has to deliver 3.
    Add(ix, Padded(i * 3, 5), i);
    want.push_back({Padded(i * 3, 5), i});
  }
  EXPECT_EQ(AllForward(ix), want);
  std::vector<Entry> back;
  ResetCursor(ix);
  int32_t ref = 0;
  std::string key;
  for (StepPrev(ix, ref, key); EngineOk; StepPrev(ix, ref, key)) back.push_back({key, ref});
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(back, want);
  // Every key is found exactly, including those in inner pages; every gap
  // finds its successor at least.
  for (int i = 1; i <= 200; ++i) {
    key = Padded(i * 3, 5);
    FindExact(ix, ref, key);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(ref, i);
    key = Padded(i * 3 - 1, 5);
    FindAtLeast(ix, ref, key);
    ASSERT_TRUE(EngineOk);
    EXPECT_EQ(ref, i);
    StepPrev(ix, ref, key);
    if (i == 1) {
      EXPECT_FALSE(EngineOk);
    } else {
      EXPECT_EQ(ref, i - 1);
    }
  }
}

// Stepping on many entries at a time delivers what as many steps would, in
// runs of every length across the pages of a deep tree, and leaves the
// cursor where those steps would: a step after a run goes on from it.
TEST_F(IndexSearch, StepsOfManyEntriesDeliverWhatOneStepAtATimeDoes) {
  CreateIndexFile(ix, "N.IXN", 8, true);
  std::vector<int32_t> order;
  for (int32_t i = 1; i <= 3000; ++i) order.push_back(i);
  std::mt19937 random(7);
  std::shuffle(order.begin(), order.end(), random);
  // The remainder gives 97 different keys with 30 or 31 records each, inserted in shuffled order.
  for (const int32_t r : order) Add(ix, "KEY" + std::to_string(r % 97), r);  // duplicates in every page
  std::vector<int32_t> want;
  for (const Entry& e : AllForward(ix)) want.push_back(e.ref);
  ASSERT_EQ(want.size(), 3000u);
  // The lengths lie just below, at and just above the 42 items of a page, and 5000 exceeds the
  // whole index.
  for (const size_t run : {size_t{1}, size_t{5}, size_t{41}, size_t{42}, size_t{43}, size_t{1000}, size_t{5000}}) {
    ResetCursor(ix);
    std::vector<int32_t> got;
    bool more = true;
    while (more) {
      const size_t before = got.size();
      // A run that meets the end appends what is left and then fails. With runs of 41, 73 full
      // ones deliver 2993 records and the next adds the last 7, so the length is checked only for
      // runs that succeed.
      StepNextRefs(ix, run, &got);
      more = EngineOk;
      if (more) {
        ASSERT_EQ(got.size() - before, run);
      }
    }
    EXPECT_EQ(got, want) << "runs of " << run;
    EXPECT_EQ(ix.Cursor.Depth, 0);
  }
  // From a key found, a run and then single steps go on in order.
  int32_t ref = 0;
  std::string key = "KEY5";
  FindAtLeast(ix, ref, key);
  ASSERT_TRUE(EngineOk);
  // Each record number occurs once in the index, so its place in the list is the place of the
  // entry found.
  const size_t at = static_cast<size_t>(std::find(want.begin(), want.end(), ref) - want.begin());
  std::vector<int32_t> got = {ref};
  StepNextRefs(ix, 100, &got);
  for (int i = 0; i < 50; ++i) {
    StepNext(ix, ref, key);
    got.push_back(ref);
  }
  // The 151 records are the one found, 100 from the run and 50 from single steps.
  EXPECT_EQ(got, std::vector<int32_t>(want.begin() + static_cast<std::ptrdiff_t>(at),
                                      want.begin() + static_cast<std::ptrdiff_t>(at + 151)));
}

TEST_F(IndexSearch, TwoIndexesHaveTheirOwnCursors) {
  IndexTree other;
  CreateIndexFile(ix, "A.IXR", 5, false);
  CreateIndexFile(other, "B.IXR", 5, false);
  for (int i = 1; i <= 100; ++i) {
    Add(ix, Padded(i, 5), i);
    Add(other, Padded(i, 5), 1000 + i);
  }
  int32_t a = 0, b = 0;
  std::string ka, kb;
  StepNext(ix, a, ka);
  StepNext(ix, a, ka);
  // This step on the other index falls between steps on the first. With a shared cursor, the third
  // step on ix would not arrive at record 3. Records from 1001 up show which index delivered.
  StepPrev(other, b, kb);
  StepNext(ix, a, ka);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 1100);
  CloseIndexFile(other);
  CloseIndexFile(ix);
}

}  // namespace
}  // namespace folix

// The engine against a second model of its index files written from the
// design alone (reference_engine.h): long random sequences of insertions,
// removals, finds and steps on one index and on three indexes that share
// the page buffer as a client database's do. After every operation the
// results, the cursors, the 22 slots with their page images, owners and
// dirty marks, the least-recently-used order and the work buffer must be
// the same; the files must be the same byte for byte.
#include "reference_engine.h"

#include <cstring>
#include <map>
#include <memory>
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
using testing::ReferenceEngine;

// The engine and the model side by side.
class Twin {
 public:
  int Create(const std::string& name, int kl, bool dup) {
    trees_.push_back(std::make_unique<IndexTree>());
    data_.push_back(nullptr);
    names_.push_back(name);
    CreateIndexFile(*trees_.back(), name, kl, dup);
    return model_.Create(kl, dup);
  }
  // A data file beside the indexes: its records pass through the same work
  // buffer when they are reused or freed.
  int CreateData(const std::string& name, uint16_t size) {
    trees_.push_back(nullptr);
    data_.push_back(std::make_unique<RecordFile>());
    names_.push_back(name);
    CreateDataFile(*data_.back(), name, size);
    return model_.CreateData(size);
  }
  int32_t NewData(int id, const std::string& record) {
    int32_t n = 0;
    NewRecord(*data_[id], n, record.data());
    const int32_t m = model_.NewRecord(id, reinterpret_cast<const uint8_t*>(record.data()));
    EXPECT_EQ(n, m);
    return n;
  }
  // Deletes record `n` as the client database does: freed, then written
  // again with the chain's old head as its link.
  void DeleteData(int id, int32_t n, std::string record) {
    testing::PutInt32(record, 0, data_[id]->FirstFree);
    FreeRecord(*data_[id], n);
    model_.FreeRecord(id, n);
    WriteRecord(*data_[id], n, record.data());
    model_.WriteRecord(id, n, reinterpret_cast<const uint8_t*>(record.data()));
  }
  void FlushData(int id) {
    FlushDataFile(*data_[id]);
    model_.FlushData(id);
  }
  void Reopen(int id) {
    IndexTree& t = *trees_[id];
    const int kl = t.KeyLength;
    const bool dup = t.AllowDuplicates;
    CloseIndexFile(t);
    model_.Close(id);
    OpenIndexFile(t, names_[id], kl, dup);
    model_.Open(id, kl, dup);
  }
  void Flush(int id) {
    FlushIndexFile(*trees_[id]);
    model_.Flush(id);
  }
  void Close(int id) {
    CloseIndexFile(*trees_[id]);
    model_.Close(id);
  }
  void Reset(int id) {
    ResetCursor(*trees_[id]);
    model_.ResetCursor(id);
  }

  enum Op { kInsert, kRemove, kFindExact, kFindAtLeast, kNext, kPrev };
  // Runs one operation on both; the EngineOk, ref and key they leave must
  // agree. Returns EngineOk.
  ::testing::AssertionResult Run(int id, Op op, int32_t ref, const std::string& key, bool* ok) {
    std::string k1 = key, k2 = key;
    int32_t r1 = ref, r2 = ref;
    bool m = false;
    IndexTree& t = *trees_[id];
    switch (op) {
      case kInsert: InsertKey(t, r1, k1); m = model_.InsertKey(id, r2, k2); break;
      case kRemove: RemoveKey(t, r1, k1); m = model_.RemoveKey(id, r2, k2); break;
      case kFindExact: FindExact(t, r1, k1); m = model_.FindExact(id, r2, k2); break;
      case kFindAtLeast: FindAtLeast(t, r1, k1); m = model_.FindAtLeast(id, r2, k2); break;
      case kNext: StepNext(t, r1, k1); m = model_.StepNext(id, r2, k2); break;
      case kPrev: StepPrev(t, r1, k1); m = model_.StepPrev(id, r2, k2); break;
    }
    *ok = EngineOk;
    if (EngineOk != m || r1 != r2 || k1 != k2) {
      return ::testing::AssertionFailure()
             << "results differ: engine " << EngineOk << " " << r1 << " '" << k1 << "', model " << m << " "
             << r2 << " '" << k2 << "'";
    }
    return ::testing::AssertionSuccess();
  }

  // Everything the two keep must agree.
  ::testing::AssertionResult Same() const {
    for (size_t id = 0; id < trees_.size(); ++id) {
      const ReferenceEngine::Index& x = model_.ix[id];
      if (data_[id] != nullptr) {
        const RecordFile& f = *data_[id];
        if (f.FirstFree != x.first_free || f.FreeCount != x.free_count || f.TotalRecords != x.total) {
          return ::testing::AssertionFailure() << "data file " << id << ": first free " << f.FirstFree << "/"
                                               << x.first_free << " records " << f.TotalRecords << "/" << x.total;
        }
        continue;
      }
      const IndexTree& t = *trees_[id];
      if (t.Root != x.root || t.FirstFree != x.first_free || t.FreeCount != x.free_count ||
          t.TotalRecords != x.total || t.RootPage != x.root_page) {
        return ::testing::AssertionFailure()
               << "index " << id << ": root " << t.Root << "/" << x.root << " first free " << t.FirstFree << "/"
               << x.first_free << " free " << t.FreeCount << "/" << x.free_count << " records "
               << t.TotalRecords << "/" << x.total;
      }
      if (t.Cursor.Depth != x.depth) {
        return ::testing::AssertionFailure() << "index " << id << ": cursor depth " << t.Cursor.Depth << "/" << x.depth;
      }
      for (int l = 1; l <= x.depth; ++l) {
        if (t.Cursor.Levels[l].Page != x.page[l] || t.Cursor.Levels[l].Item != x.item[l]) {
          return ::testing::AssertionFailure() << "index " << id << ": cursor level " << l << " differs";
        }
      }
    }
    const std::vector<uint32_t> lru = LruOrderNow();
    if (lru.size() != size_t{kPageSlots}) return ::testing::AssertionFailure() << "not 22 slots";
    for (int i = 0; i < kPageSlots; ++i) {
      if (lru[i] != model_.lru[i]) {
        std::string a, b;
        for (int j = 0; j < kPageSlots; ++j) {
          a += std::to_string(lru[j]) + " ";
          b += std::to_string(model_.lru[j]) + " ";
        }
        return ::testing::AssertionFailure() << "LruOrder differs:\n engine " << a << "\n model  " << b;
      }
      const PageSlot& s = PageStack[i];
      const ReferenceEngine::Slot& ms = model_.slots[i];
      const int owner = OwnerId(s.owner);
      if (owner != ms.owner || (owner >= 0 && s.page_number != ms.page) || s.dirty != ms.dirty) {
        return ::testing::AssertionFailure() << "slot " << i + 1 << ": owner " << owner << "/" << ms.owner << " page "
                                             << s.page_number << "/" << ms.page << " dirty " << s.dirty << "/"
                                             << ms.dirty;
      }
      if (std::memcmp(&s.page, ms.image, sizeof s.page) != 0) {
        return ::testing::AssertionFailure() << "slot " << i + 1 << ": page images differ";
      }
    }
    if (std::memcmp(WorkBuffer, model_.work, kWorkBufferSize) != 0) {
      return ::testing::AssertionFailure() << "work buffers differ";
    }
    return ::testing::AssertionSuccess();
  }

  // The files on disk against the model's bytes.
  ::testing::AssertionResult SameFiles(const Headless& h) const {
    for (size_t id = 0; id < trees_.size(); ++id) {
      const std::string disk = h.FileBytes(names_[id]);
      const std::string& want = model_.ix[id].bytes;
      if (disk != want) {
        size_t at = 0;
        while (at < disk.size() && at < want.size() && disk[at] == want[at]) ++at;
        return ::testing::AssertionFailure() << names_[id] << ": " << disk.size() << " bytes against "
                                             << want.size() << ", first difference at byte " << at;
      }
    }
    return ::testing::AssertionSuccess();
  }

  IndexTree& Tree(int id) { return *trees_[id]; }

 private:
  int OwnerId(const IndexTree* owner) const {
    for (size_t id = 0; id < trees_.size(); ++id) {
      if (trees_[id] != nullptr && trees_[id].get() == owner) return static_cast<int>(id);
    }
    return -1;
  }

  std::vector<std::unique_ptr<IndexTree>> trees_;  // null for a data file
  std::vector<std::unique_ptr<RecordFile>> data_;   // null for an index
  std::vector<std::string> names_;
  ReferenceEngine model_;
};

struct Shape {
  int key_length;
  bool dup;
  int keys;   // how many different keys the random keys come from
  int steps;  // operations
  int grow;   // operations of the growing phase; the rest shrinks
  int levels;  // the height the tree reaches
};

// A random key: usually one of `keys` numbered keys right-aligned in the
// key length; sometimes a short or over-long key of odd bytes.
std::string RandomKey(std::mt19937& rng, const Shape& s) {
  if (rng() % 10 == 0) {
    static const char kBytes[] = {' ', '0', '9', 'A', 'a', static_cast<char>(0x80), static_cast<char>(0xFF)};
    std::string k(rng() % (s.key_length + 3), ' ');
    for (char& c : k) c = kBytes[rng() % sizeof kBytes];
    return k;
  }
  return Padded(1 + rng() % s.keys, s.key_length < 5 ? s.key_length : 5) +
         std::string(s.key_length > 5 ? rng() % (s.key_length - 4) : 0, 'x');
}

// The levels of the tree in a flushed index file: pages from the root
// down to a leaf.
int Height(const std::string& file, int key_length) {
  const size_t size = PageSizeFor(key_length);
  int levels = 0;
  for (int32_t p = testing::Int32At(file, 8); p != 0 && levels < 10;
       p = testing::Int32At(file, static_cast<size_t>(p) * size + 1)) {
    ++levels;
  }
  return levels;
}

class AgainstReference : public ::testing::TestWithParam<Shape> {};

TEST_P(AgainstReference, RandomOperationsLeaveTheSameBuffersAndBytes) {
  const Shape s = GetParam();
  Headless h;
  Twin twin;
  const int id = twin.Create("R.IDX", s.key_length, s.dup);
  ASSERT_TRUE(twin.Same());
  std::mt19937 rng(1234 + s.key_length * 7 + s.dup);
  std::vector<std::pair<std::string, int32_t>> stored;  // what was inserted
  int tallest = 0;
  for (int step = 0; step < s.steps; ++step) {
    const bool growing = step < s.grow;
    const unsigned roll = rng() % 100;
    Twin::Op op;
    std::string key = RandomKey(rng, s);
    int32_t ref = 1 + static_cast<int32_t>(rng() % (s.dup ? 70000 : 60000));
    size_t pick = stored.empty() ? 0 : rng() % stored.size();
    if (roll < (growing ? 62u : 20u)) {
      op = Twin::kInsert;
    } else if (roll < (growing ? 68u : 62u) && !stored.empty()) {
      op = Twin::kRemove;
      key = stored[pick].first;
      ref = stored[pick].second;
    } else if (roll < 70) {
      op = Twin::kRemove;  // mostly absent
    } else if (roll < 74) {
      op = Twin::kFindExact;
    } else if (roll < 78) {
      op = Twin::kFindAtLeast;
    } else if (roll < 88) {
      op = Twin::kNext;
    } else {
      op = Twin::kPrev;
    }
    if (rng() % 300 == 0) twin.Flush(id);
    if (rng() % 700 == 0) twin.Reopen(id);
    if (rng() % 150 == 0) twin.Reset(id);
    bool ok = false;
    ASSERT_TRUE(twin.Run(id, op, ref, key, &ok)) << "step " << step << " op " << op;
    ASSERT_TRUE(twin.Same()) << "step " << step << " op " << op << " key '" << key << "'";
    if (op == Twin::kInsert && ok) {
      std::string k = key.substr(0, s.key_length);
      stored.emplace_back(k, ref);
    } else if (op == Twin::kRemove && ok && !stored.empty() && stored[pick].first == key) {
      stored[pick] = stored.back();
      stored.pop_back();
    }
    if (step % 97 == 0) {
      ASSERT_TRUE(twin.SameFiles(h)) << "step " << step;
    }
    if (step == s.grow) {
      twin.Flush(id);
      tallest = Height(h.FileBytes("R.IDX"), s.key_length);
    }
  }
  twin.Close(id);
  EXPECT_TRUE(twin.SameFiles(h));
  EXPECT_EQ(tallest, s.levels);
}

INSTANTIATE_TEST_SUITE_P(Shapes, AgainstReference,
                         ::testing::Values(Shape{5, false, 4000, 9000, 6000, 3}, Shape{8, true, 60, 9000, 6000, 3},
                                           Shape{56, false, 3000, 5000, 3500, 3},
                                           Shape{3, true, 400, 5000, 3500, 3}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           return "KeyLength" + std::to_string(shape.param.key_length) +
                                  (shape.param.dup ? "WithDuplicates" : "WithoutDuplicates");
                         });

// A data file and three indexes on one buffer as a client database keeps
// them: every client takes a record (freed ones first) and adds a RefNo key,
// a name key and a date key; a deletion removes the keys and frees the
// record; browsing steps through one of the indexes.
TEST(AgainstReferenceDatabase, ThreeIndexesSharingTheBufferStayTheSame) {
  Headless h;
  Twin twin;
  const int data = twin.CreateData("C.DBC", 529);
  const int ref_ix = twin.Create("C.IXR", 5, false);
  const int date_ix = twin.Create("C.IXD", 8, true);
  const int name_ix = twin.Create("C.IXN", 8, true);
  std::mt19937 rng(77);
  struct Client {
    std::string ref_no, date, name;
  };
  std::map<int32_t, Client> in_use;
  int32_t next_ref_no = 1;
  bool ok = false;
  auto record_of = [&rng] {
    std::string r = testing::DataRecord(529, std::string(1, static_cast<char>('a' + rng() % 26)));
    testing::PutInt32(r, 0, 0);
    return r;
  };
  auto keys_of = [&](int32_t n) {
    Client c;
    c.ref_no = Padded(n, 5);
    c.date = "19" + Padded(80 + rng() % 20, 2) + "0" + std::to_string(1 + rng() % 9) + "1" + std::to_string(rng() % 10);
    static const char* kNames[] = {"SMITH   ", "JONES & ", "ABBOTT  ", "ZYX LTD ", "M\x81LLER  "};
    c.name = kNames[rng() % 5];
    return c;
  };
  for (int step = 0; step < 3000; ++step) {
    const unsigned roll = rng() % 100;
    if (roll < (step < 2100 ? 55u : 15u) || in_use.empty()) {
      const int32_t n = twin.NewData(data, record_of());
      Client c = keys_of(next_ref_no++);
      ASSERT_TRUE(twin.Run(ref_ix, Twin::kInsert, n, c.ref_no, &ok));
      ASSERT_TRUE(twin.Run(name_ix, Twin::kInsert, n, c.name, &ok));
      ASSERT_TRUE(twin.Run(date_ix, Twin::kInsert, n, c.date, &ok));
      in_use[n] = c;
    } else if (roll < 65) {
      auto it = in_use.begin();
      std::advance(it, rng() % in_use.size());
      ASSERT_TRUE(twin.Run(ref_ix, Twin::kRemove, it->first, it->second.ref_no, &ok));
      ASSERT_TRUE(twin.Run(name_ix, Twin::kRemove, it->first, it->second.name, &ok));
      ASSERT_TRUE(twin.Run(date_ix, Twin::kRemove, it->first, it->second.date, &ok));
      twin.DeleteData(data, it->first, record_of());
      in_use.erase(it);
    } else {
      const int which = std::vector<int>{ref_ix, date_ix, name_ix}[rng() % 3];
      const Twin::Op op = roll < 80 ? Twin::kNext : (roll < 95 ? Twin::kPrev : Twin::kFindAtLeast);
      ASSERT_TRUE(twin.Run(which, op, 0, which == ref_ix ? Padded(rng() % 4000, 5) : "M", &ok));
    }
    ASSERT_TRUE(twin.Same()) << "step " << step;
    if (step % 5 == 4) {  // the database flushes after every fifth change
      twin.FlushData(data);
      twin.Flush(ref_ix);
      twin.Flush(name_ix);
      twin.Flush(date_ix);
      ASSERT_TRUE(twin.Same()) << "flush after step " << step;
    }
    if (step % 250 == 0) {
      ASSERT_TRUE(twin.SameFiles(h)) << "step " << step;
    }
  }
  twin.Close(ref_ix);
  twin.Close(date_ix);
  twin.Close(name_ix);
  twin.FlushData(data);
  EXPECT_TRUE(twin.SameFiles(h));
}

// Ascending RefNos, as most databases are filled, up to four levels, then
// browsing backwards over the whole index and removing every third key.
TEST(AgainstReferenceDatabase, AscendingRefNosToFourLevelsAndBack) {
  Headless h;
  Twin twin;
  const int id = twin.Create("A.IXR", 5, false);
  bool ok = false;
  for (int32_t n = 1; n <= 23000; ++n) {
    ASSERT_TRUE(twin.Run(id, Twin::kInsert, n, Padded(n, 5), &ok));
    if (n % 64 == 0) {
      ASSERT_TRUE(twin.Same()) << "insert " << n;
    }
  }
  ASSERT_TRUE(twin.Same());
  twin.Reset(id);
  int delivered = 0;
  for (;;) {
    ASSERT_TRUE(twin.Run(id, Twin::kPrev, 0, "", &ok));
    ASSERT_TRUE(twin.Same()) << "step back " << delivered;
    if (!ok) break;
    ++delivered;
  }
  EXPECT_EQ(delivered, 23000);
  for (int32_t n = 3; n <= 23000; n += 3) {
    ASSERT_TRUE(twin.Run(id, Twin::kRemove, 0, Padded(n, 5), &ok));
    ASSERT_TRUE(ok);
    if (n % 64 == 0) {
      ASSERT_TRUE(twin.Same()) << "remove " << n;
    }
  }
  twin.Close(id);
  EXPECT_TRUE(twin.SameFiles(h));
}

}  // namespace
}  // namespace folix

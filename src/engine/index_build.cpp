// Building a whole index at once: sorted entries laid out level by level.
#include "engine/index_build.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "engine/index_update.h"
#include "engine/page_run.h"

namespace folix {

namespace {

IndexItem MakeItem(const IndexEntry& entry) {
  IndexItem item;
  std::memset(&item, 0, sizeof item);
  item.DataRef = entry.ref;
  item.KeyLen = static_cast<uint8_t>(entry.key.size());
  std::memcpy(item.Key, entry.key.data(), entry.key.size());
  return item;
}

// The first 8 bytes of `key`, the first the most significant, zeros behind
// a shorter key: numbers that order as the keys do, up to their 8th byte.
uint64_t KeyPrefix(const std::string& key) {
  uint8_t bytes[8] = {};
  std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 8));
  uint64_t prefix = 0;
  for (uint8_t b : bytes) prefix = (prefix << 8) | b;
  return prefix;
}

// Sorts by key (unsigned bytes, a prefix first), equal keys by record
// number; most comparisons are settled by the keys' first 8 bytes.
void SortEntries(std::vector<IndexEntry>& entries) {
  // What settles a comparison of keys of up to 8 bytes (every key of the
  // client indexes) sits in the element itself: no look at the entries.
  struct Sortable {
    uint64_t prefix;
    uint32_t size;
    int32_t ref;
    uint32_t at;
  };
  std::vector<Sortable> order(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    order[i] = {KeyPrefix(entries[i].key), static_cast<uint32_t>(entries[i].key.size()), entries[i].ref,
                static_cast<uint32_t>(i)};
  }
  std::sort(order.begin(), order.end(), [&entries](const Sortable& a, const Sortable& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.size <= 8 && b.size <= 8) return a.size != b.size ? a.size < b.size : a.ref < b.ref;
    const int c = entries[a.at].key.compare(entries[b.at].key);
    return c != 0 ? c < 0 : a.ref < b.ref;
  });
  std::vector<IndexEntry> sorted;
  sorted.reserve(entries.size());
  for (const Sortable& s : order) sorted.push_back(std::move(entries[s.at]));
  entries.swap(sorted);
}

// Sorts, and moves the entries the index cannot take to `refused`.
void SortAndSift(const IndexTree& index, std::vector<IndexEntry>& entries,
                 std::vector<IndexEntry>* refused) {
  for (IndexEntry& e : entries) {
    if (e.key.size() > index.KeyLength) e.key.resize(index.KeyLength);
  }
  SortEntries(entries);
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool taken = kept > 0 && entries[kept - 1].key == entries[i].key &&
                       (!index.AllowDuplicates || entries[kept - 1].ref == entries[i].ref);
    if (taken) {
      if (refused != nullptr) refused->push_back(entries[i]);
    } else {
      if (kept != i) entries[kept] = entries[i];
      ++kept;
    }
  }
  entries.resize(kept);
}

// Numbers new pages in the order they are added, from the index's first
// new record number on, and writes them in runs.
class PageWriter {
 public:
  explicit PageWriter(IndexTree& index) : index_(index), first_(index.TotalRecords), runs_(index) {}
  // The number the next page added gets.
  int32_t NextNumber() const { return first_ + count_; }

  // Packs `page` and adds it behind the others.
  void Add(IndexPage& page) {
    runs_.Add(NextNumber(), page);
    ++count_;
  }

  // Writes what is left and grows the file's record count.
  void Finish() {
    runs_.Flush();
    index_.TotalRecords = first_ + count_;
  }

 private:
  IndexTree& index_;
  int32_t first_;
  int32_t count_ = 0;
  PageRunWriter runs_;
};

// Lays out one level: `items` in order, `left` the page below the first of
// them (0 for the leaves). Pages of 21..42 items are written; the items
// between them go up (their RightChild the page to their right) into
// `up`, and `up_left` receives the first page. A level of at most 42 items
// is the root: one page, `up` stays empty and `up_left` is the root page.
void LayOutLevel(PageWriter& writer, const std::vector<IndexItem>& items, int32_t left,
                 std::vector<IndexItem>& up, int32_t& up_left) {
  const int64_t n = static_cast<int64_t>(items.size());
  // As few pages as hold the items, each page but the last followed by one
  // item that goes up: 43 places per page, less the one of the last page.
  const int64_t pages = n <= kPageItems ? 1 : (n + 1 + kPageItems) / (kPageItems + 1);
  const int64_t in_pages = n - (pages - 1);
  const int64_t base = in_pages / pages;
  const int64_t extra = in_pages % pages;
  up.clear();
  up_left = writer.NextNumber();
  IndexPage page;
  size_t at = 0;
  for (int64_t k = 0; k < pages; ++k) {
    const int count = static_cast<int>(base + (k < extra ? 1 : 0));
    std::memset(&page, 0, sizeof page);
    page.ItemCount = static_cast<int8_t>(count);
    page.LeftChild = left;
    for (int i = 1; i <= count; ++i) ItemOf(page, i) = items[at++];
    const int32_t number = writer.NextNumber();
    writer.Add(page);
    if (k + 1 < pages) {
      IndexItem separator = items[at++];
      left = separator.RightChild;
      separator.RightChild = number + 1;
      up.push_back(separator);
    }
  }
}

// Writes the tree of the sorted `entries` into the empty index.
void LayOutTree(IndexTree& index, const std::vector<IndexEntry>& entries) {
  if (entries.empty()) return;
  std::vector<IndexItem> level;
  level.reserve(entries.size());
  for (const IndexEntry& e : entries) level.push_back(MakeItem(e));
  PageWriter writer(index);
  std::vector<IndexItem> up;
  int32_t left = 0;
  for (int height = 1;; ++height) {
    if (height > MaxHeight) FailEngine(index, kErrTreeFull, 0);
    int32_t up_left = 0;
    LayOutLevel(writer, level, left, up, up_left);
    left = up_left;
    if (up.empty()) break;
    level.swap(up);
  }
  writer.Finish();
  index.Root = left;
}

}  // namespace

void BuildIndex(IndexTree& index, std::vector<IndexEntry>& entries,
                std::vector<IndexEntry>* refused) {
  SortAndSift(index, entries, refused);
  if (index.Root == 0) {
    LayOutTree(index, entries);
  } else {
    for (const IndexEntry& e : entries) {
      int32_t ref = e.ref;
      std::string key = e.key;
      InsertKey(index, ref, key);
      if (!EngineOk && refused != nullptr) refused->push_back(e);
    }
  }
  ResetCursor(index);
  EngineOk = true;
}

}  // namespace folix

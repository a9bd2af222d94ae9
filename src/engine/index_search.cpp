// Key order, the search within a page, finding and stepping.
#include "engine/index_search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/cursor_guard.h"
#include "engine/engine_error.h"
#include "engine/page_buffer.h"

namespace folix {

namespace {

// Goes one level down the cursor to page `p` through item `item`.
void PushLevel(IndexTree& index, int32_t p, int32_t item) {
  CursorPath& c = index.Cursor;
  // The guard sees the path before `p` is added, and runs before the new level is written.
  GuardDescent(index, PagesOf(c), c.Depth, p);
  c.Depth++;
  c.Levels[c.Depth] = {p, item};
}

// The cursor's item at `level`, kept within the page's items.
int32_t ItemAt(IndexTree& index, const IndexPage& page, int level) {
  // The clamped value is stored back, so code that reads the level directly afterwards also gets
  // an item within the page.
  PathLevel& l = index.Cursor.Levels[level];
  l.Item = std::clamp<int32_t>(l.Item, 0, page.ItemCount);
  return l.Item;
}

void Deliver(const IndexItem& item, int32_t& ref, std::string& key) {
  key.assign(KeyOf(item));
  ref = item.DataRef;
}

// The descent shared by the finds: the cursor ends on the entry with `key`
// (found, without duplicates only) or on the greatest entry below it.
bool Locate(IndexTree& index, int32_t& ref, std::string& key) {
  TruncateKey(index, key);
  EngineOk = false;
  CursorPath& c = index.Cursor;
  c.Depth = 0;
  int32_t p = index.Root;
  bool found = false;
  while (p != 0 && !found) {
    PushLevel(index, p, 0);
    const IndexPage& page = GetPage(index, p);
    // With duplicates, searching with record number 0 puts entries of the same key and a higher
    // number above the target, so the descent ends just before the first of them.
    const PageSearch s = SearchPage(page, key, 0, index.AllowDuplicates);
    c.Levels[c.Depth].Item = s.item;
    if (s.found) {
      ref = ItemOf(page, s.item).DataRef;
      EngineOk = true;
      found = true;
    } else {
      p = ChildOf(page, s.item);
    }
  }
  // Item 0 means the page has nothing below the key; the greatest smaller entry is then the item
  // through which the nearest ancestor with a nonzero item was left.
  if (!found && c.Depth > 0) {
    while (c.Depth > 1 && c.Levels[c.Depth].Item == 0) c.Depth--;
    // The key is below every entry; with no position, a following StepNext delivers the first one.
    if (c.Levels[c.Depth].Item == 0) c.Depth = 0;
  }
  return found;
}

// Keys of at most eight bytes, the keys of the client database's indexes,
// compare as their first eight bytes read as one number, most significant
// first and zero past the key's end, then by length, then (with
// duplicates) by record number: the order CompareKeys gives, in a few
// instructions instead of a call of memcmp per item.
constexpr size_t kShortKey = 8;

uint64_t BigEndian(uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
  return v;
}

// The leading-bytes number of `length` (<= 8) bytes at `bytes`, of which
// eight may be read.
uint64_t LeadingBytes(const uint8_t* bytes, size_t length) {
  if (length == 0) return 0;
  uint64_t v;
  std::memcpy(&v, bytes, sizeof v);
  return BigEndian(v) & (~uint64_t{0} << (64 - 8 * length));
}

// A search key of at most eight bytes, prepared once for a page.
struct ShortKey {
  uint64_t leading;
  size_t length;
  explicit ShortKey(std::string_view key) : length(key.size()) {
    uint8_t bytes[kShortKey] = {};
    if (!key.empty()) std::memcpy(bytes, key.data(), key.size());
    leading = LeadingBytes(bytes, length);
  }
};

// CompareKeys(key, KeyOf(item), ref, item.DataRef, duplicates).
int CompareShort(const ShortKey& key, std::string_view text, const IndexItem& item, int32_t ref,
                 bool duplicates) {
  if (item.KeyLen > kShortKey) return CompareKeys(text, KeyOf(item), ref, item.DataRef, duplicates);
  const uint64_t other = LeadingBytes(item.Key, item.KeyLen);
  if (key.leading != other) return key.leading < other ? -1 : 1;
  if (key.length != item.KeyLen) return key.length < item.KeyLen ? -1 : 1;
  const int32_t other_ref = item.DataRef;
  if (!duplicates || ref == other_ref) return 0;
  return ref < other_ref ? -1 : 1;
}

}  // namespace

int CompareKeys(std::string_view key1, std::string_view key2, int32_t ref1, int32_t ref2,
                bool duplicates) {
  const size_t common = std::min(key1.size(), key2.size());
  // An empty view may hold a null pointer, so memcmp is called only when there are bytes to
  // compare.
  const int bytes = common == 0 ? 0 : std::memcmp(key1.data(), key2.data(), common);
  if (bytes != 0) return bytes < 0 ? -1 : 1;
  if (key1.size() != key2.size()) return key1.size() < key2.size() ? -1 : 1;
  if (!duplicates || ref1 == ref2) return 0;
  return ref1 < ref2 ? -1 : 1;
}

void TruncateKey(const IndexTree& index, std::string& key) {
  if (key.size() > index.KeyLength) key.resize(index.KeyLength);
}

PageSearch SearchPage(const IndexPage& page, std::string_view key, int32_t ref,
                      bool duplicates) {
  const bool short_key = key.size() <= kShortKey;
  const ShortKey prepared(short_key ? key : std::string_view());
  int left = 1;
  int right = page.ItemCount;
  int k = 0;
  while (left <= right) {
    k = (left + right) / 2;
    const IndexItem& item = ItemOf(page, k);
    const int c = short_key ? CompareShort(prepared, key, item, ref, duplicates)
                            : CompareKeys(key, KeyOf(item), ref, item.DataRef, duplicates);
    if (c <= 0) right = k - 1;
    if (c >= 0) left = k + 1;
  }
  if (left - right > 1) return {true, k};
  return {false, std::max(right, 0)};
}

void ResetCursor(IndexTree& index) { index.Cursor.Depth = 0; }

void FindExact(IndexTree& index, int32_t& ref, std::string& key) {
  if (Locate(index, ref, key) || !index.AllowDuplicates) return;
  // Locate has already cut the key, so the comparison uses the cut form; StepNext then overwrites
  // `key`.
  const std::string wanted = key;
  StepNext(index, ref, key);
  // EngineOk must be tested too, because a step past the last entry leaves `key` equal to
  // `wanted`.
  EngineOk = EngineOk && key == wanted;
}

void FindAtLeast(IndexTree& index, int32_t& ref, std::string& key) {
  if (!Locate(index, ref, key)) StepNext(index, ref, key);
}

void StepNext(IndexTree& index, int32_t& ref, std::string& key) {
  CursorPath& c = index.Cursor;
  int32_t p = index.Root;
  if (c.Depth > 0) {
    const IndexPage& page = GetPage(index, c.Levels[c.Depth].Page);
    // The next entry is the leftmost one in the subtree behind the current item; in a leaf that
    // child is 0 and the descent is skipped.
    p = ChildOf(page, ItemAt(index, page, c.Depth));
  }
  while (p != 0) {
    PushLevel(index, p, 0);
    p = GetPage(index, p).LeftChild;
  }
  if (c.Depth > 0) {
    const IndexPage* page = &GetPage(index, c.Levels[c.Depth].Page);
    // A page with no item left sends the step upwards. From item 3 of a three-item leaf under item
    // 1 of its parent, the parent's item 2 comes next.
    while (c.Depth > 1 && ItemAt(index, *page, c.Depth) >= page->ItemCount) {
      c.Depth--;
      page = &GetPage(index, c.Levels[c.Depth].Page);
    }
    const int32_t item = ItemAt(index, *page, c.Depth);
    if (item < page->ItemCount) {
      c.Levels[c.Depth].Item = item + 1;
      Deliver(ItemOf(*page, item + 1), ref, key);
    } else {
      c.Depth = 0;
    }
  }
  EngineOk = c.Depth != 0;
}

void StepNextRefs(IndexTree& index, size_t count, std::vector<int32_t>* refs) {
  int32_t ref = 0;
  std::string key;
  EngineOk = true;
  while (count > 0) {
    StepNext(index, ref, key);
    if (!EngineOk) return;
    refs->push_back(ref);
    --count;
    // The next step stays on this page while the item reached leads to no
    // page below and is not the page's last: it delivers the next item.
    PathLevel& level = index.Cursor.Levels[index.Cursor.Depth];
    const IndexPage& page = GetPage(index, level.Page);
    int32_t item = ItemAt(index, page, index.Cursor.Depth);
    while (count > 0 && item < page.ItemCount && ChildOf(page, item) == 0) {
      ++item;
      const int32_t next = ItemOf(page, item).DataRef;  // a copy: the item is packed
      refs->push_back(next);
      --count;
    }
    level.Item = item;
  }
}

void StepPrev(IndexTree& index, int32_t& ref, std::string& key) {
  CursorPath& c = index.Cursor;
  int32_t p = index.Root;
  if (c.Depth > 0) {
    const IndexPage& page = GetPage(index, c.Levels[c.Depth].Page);
    // The previous entry lies in the subtree before the current item, or in a leaf is the item
    // before it, so the level moves back by one in both cases.
    const int32_t item = std::max(ItemAt(index, page, c.Depth) - 1, 0);
    c.Levels[c.Depth].Item = item;
    p = ChildOf(page, item);
  }
  while (p != 0) {
    const IndexPage& page = GetPage(index, p);
    // The page is fetched first because its count gives the item: going down through the last
    // child leads to the greatest entry.
    PushLevel(index, p, page.ItemCount);
    p = ChildOf(page, page.ItemCount);
  }
  if (c.Depth > 0) {
    // Every level climbed is fetched again, which keeps the page buffer's
    // order of use.
    const IndexPage* page = &GetPage(index, c.Levels[c.Depth].Page);
    // An ancestor's item needs no adjustment, unlike in StepNext: the subtree through item k holds
    // the entries after k, so k itself is the previous one.
    while (c.Depth > 1 && c.Levels[c.Depth].Item == 0) {
      c.Depth--;
      page = &GetPage(index, c.Levels[c.Depth].Page);
    }
    const int32_t item = ItemAt(index, *page, c.Depth);
    if (item > 0) {
      Deliver(ItemOf(*page, item), ref, key);
    } else {
      c.Depth = 0;
    }
  }
  EngineOk = c.Depth != 0;
}

}  // namespace folix

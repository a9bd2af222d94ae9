// The second model of the index files (see reference_engine.h), written
// step by step from the design of the formats and algorithms.
#include "reference_engine.h"

#include <cstring>

#include <gtest/gtest.h>

namespace folix::testing {

namespace {

// Four bytes of record number, four of right child page, one of key length, then room for 56 key
// bytes. Items have this size in memory whatever the index's key length.
constexpr int kItem = 65;  // an item in memory
constexpr int kFull = 42;
// A page other than the root keeps at least this many items. A split of a full page leaves 21 on
// each side, and Rebalance restores the minimum after a removal.
constexpr int kHalf = 21;

// Assembles the bytes lowest first, so the result doesn't depend on the byte order of the machine.
// Put32 is the inverse.
int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
void Put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

// The fields of an in-memory page image.
int Count(const uint8_t* page) { return static_cast<int8_t>(page[0]); }
void SetCount(uint8_t* page, int n) { page[0] = static_cast<uint8_t>(static_cast<int8_t>(n)); }
int32_t Left(const uint8_t* page) { return Get32(page + 1); }
void SetLeft(uint8_t* page, int32_t v) { Put32(page + 1, v); }
// Items count from 1, after the count byte and the four bytes of LeftChild: item 1 is at offset 5,
// item 2 at 70.
uint8_t* Item(uint8_t* page, int i) { return page + 5 + (i - 1) * kItem; }
const uint8_t* Item(const uint8_t* page, int i) { return page + 5 + (i - 1) * kItem; }
int32_t RefOf(const uint8_t* item) { return Get32(item); }
int32_t RightOf(const uint8_t* item) { return Get32(item + 4); }
void SetRight(uint8_t* item, int32_t v) { Put32(item + 4, v); }
std::string KeyOfItem(const uint8_t* item) {
  return std::string(reinterpret_cast<const char*>(item + 9), item[8]);
}
void CopyItem(uint8_t* to, const uint8_t* from) { std::memmove(to, from, kItem); }
// The subtree through item r (LeftChild for 0).
int32_t Child(const uint8_t* page, int r) { return r == 0 ? Left(page) : RightOf(Item(page, r)); }

// Closes the gaps between items for the file, where an item takes only kl + 9 bytes. With kl 5,
// item 2 moves from offset 70 to 19. Going upwards, each move ends before the next item still to
// be read. The image can't be used as a page afterwards until it is unpacked or replaced.
void Pack(uint8_t* page, int kl) {
  if (kl == 56) return;
  for (int i = 1; i <= kFull; ++i) {
    std::memmove(page + 5 + (i - 1) * (kl + 9), page + 5 + (i - 1) * kItem, kl + 9);
  }
}
// The reverse of Pack, and it must start from the last item: going upwards, item 1 spread to 65
// bytes would overwrite the packed items behind it.
void Unpack(uint8_t* page, int kl) {
  if (kl == 56) return;
  for (int i = kFull; i >= 1; --i) {
    std::memmove(page + 5 + (i - 1) * kItem, page + 5 + (i - 1) * (kl + 9), kl + 9);
  }
}

// Key order: unsigned bytes, a prefix first; equal keys by record with
// duplicates.
int Compare(const std::string& k1, const std::string& k2, int32_t r1, int32_t r2, bool dup) {
  const size_t n = k1.size() < k2.size() ? k1.size() : k2.size();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t a = static_cast<uint8_t>(k1[i]), b = static_cast<uint8_t>(k2[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  // Reached when one key is a prefix of the other or they are equal, so "AB" sorts before "ABC".
  if (k1.size() != k2.size()) return k1.size() < k2.size() ? -1 : 1;
  if (!dup) return 0;
  return r1 < r2 ? -1 : (r1 > r2 ? 1 : 0);
}

}  // namespace

ReferenceEngine::ReferenceEngine() {
  // The list holds slot numbers from 1, least recently used first, while slots[] counts from 0.
  // Each number appears exactly once, and Touch relies on that to end its search.
  for (int i = 0; i < kSlots; ++i) lru[i] = static_cast<uint16_t>(i + 1);
}

// ---- files -----------------------------------------------------------------

void ReferenceEngine::ReadRec(Index& f, int32_t n, uint8_t* to) {
  const size_t at = static_cast<size_t>(n) * f.record_size;
  // On a bad record number the test fails, but the run goes on and the target buffer keeps its old
  // contents.
  if (n < 0 || at + f.record_size > f.bytes.size()) {
    ADD_FAILURE() << "reference: read of record " << n << " past the end";
    return;
  }
  std::memcpy(to, f.bytes.data() + at, f.record_size);
}

void ReferenceEngine::WriteRec(Index& f, int32_t n, const uint8_t* from) {
  const size_t at = static_cast<size_t>(n) * f.record_size;
  // Buffered pages can reach the file out of order, so page 5 may be written before page 4. The
  // gap is filled with zeros until page 4 is written.
  if (f.bytes.size() < at + f.record_size) f.bytes.resize(at + f.record_size, '\0');
  std::memcpy(f.bytes.data() + at, from, f.record_size);
}

void ReferenceEngine::WriteHeader(Index& f) {
  // work is scratch space shared with Allocate, FreeRec and Open. Clearing it makes the header
  // bytes after the record size zero.
  std::memset(work, 0, kWork);
  Put32(work, f.first_free);
  Put32(work + 4, f.free_count);
  Put32(work + 8, f.root_page);
  work[12] = static_cast<uint8_t>(f.record_size);
  work[13] = static_cast<uint8_t>(f.record_size >> 8);
  WriteRec(f, 0, work);
}

int32_t ReferenceEngine::Allocate(Index& f) {
  // -1 marks an empty chain of freed records. total counts the header as record 0, so the first
  // record of a new file gets number 1.
  if (f.first_free == -1) return f.total++;
  const int32_t n = f.first_free;
  ReadRec(f, n, work);
  // The first four bytes of a freed record link to the one freed before it, so the last freed is
  // the first reused.
  f.first_free = Get32(work);
  f.free_count--;
  return n;
}

void ReferenceEngine::FreeRec(Index& f, int32_t n) {
  // Only the link is set. The rest of the freed record takes whatever the last user of work left
  // there, so the bytes written depend on the order of earlier calls.
  Put32(work, f.first_free);
  WriteRec(f, n, work);
  f.first_free = n;
  f.free_count++;
}

int ReferenceEngine::Create(int key_length, bool dup) {
  ix.emplace_back();
  Index& f = ix.back();
  // With key length 5 a page takes 14 * 42 + 5 = 593 bytes in the file.
  f.record_size = static_cast<uint16_t>((key_length + 9) * 42 + 5);
  f.first_free = -1;
  f.free_count = 0;
  f.root_page = 0;
  WriteHeader(f);
  f.total = 1;
  f.dup = dup;
  f.key_length = key_length;
  return static_cast<int>(ix.size()) - 1;
}

// Data files live in the same list as the indexes, so both kinds share one numbering of ids.
int ReferenceEngine::CreateData(uint16_t record_size) {
  ix.emplace_back();
  Index& f = ix.back();
  f.record_size = record_size;
  f.first_free = -1;
  WriteHeader(f);
  f.total = 1;
  return static_cast<int>(ix.size()) - 1;
}

int32_t ReferenceEngine::NewRecord(int id, const uint8_t* buffer) {
  const int32_t n = Allocate(ix[id]);
  WriteRec(ix[id], n, buffer);
  return n;
}

// Keeps only the bytes and rebuilds the other fields from the header and the arguments. The slots
// aren't looked at, so the index must have been closed first, or its old pages would still count
// as buffered.
void ReferenceEngine::Open(int id, int key_length, bool dup) {
  Index& f = ix[id];
  const std::string bytes = f.bytes;
  f = Index{};
  f.bytes = bytes;
  f.record_size = static_cast<uint16_t>((key_length + 9) * 42 + 5);
  ReadRec(f, 0, work);
  f.first_free = Get32(work);
  f.free_count = Get32(work + 4);
  f.root_page = Get32(work + 8);
  // Counts whole records including the header: 2372 bytes of 593 each give 4, and the next page
  // appended is number 4.
  f.total = static_cast<int32_t>(f.bytes.size() / f.record_size);
  f.dup = dup;
  f.key_length = key_length;
  f.root = f.root_page;
  f.depth = 0;
}

void ReferenceEngine::WriteBack(int id) {
  for (int s = 0; s < kSlots; ++s) {
    if (slots[s].owner != id) continue;
    // Clean pages are dropped as well as changed ones, so the next access reads from the file.
    // This also allows the image to be packed in place.
    slots[s].owner = -1;
    if (slots[s].dirty) {
      Pack(slots[s].image, ix[id].key_length);
      WriteRec(ix[id], slots[s].page, slots[s].image);
      slots[s].dirty = false;
    }
  }
  // Insertions and removals change only root. WriteHeader stores root_page, so this copy has to be
  // made before the header is written.
  ix[id].root_page = ix[id].root;
}

void ReferenceEngine::Close(int id) {
  WriteBack(id);
  WriteHeader(ix[id]);
}

void ReferenceEngine::Flush(int id) {
  WriteBack(id);
  WriteHeader(ix[id]);
}

// ---- page buffer -----------------------------------------------------------

void ReferenceEngine::Touch(int s) {
  const uint16_t number = static_cast<uint16_t>(s + 1);
  int at = 0;
  while (lru[at] != number) ++at;
  // Closes the gap and puts the slot at the end: with four slots in order 1 2 3 4, touching slot
  // number 2 gives 1 3 4 2.
  for (int i = at; i < kSlots - 1; ++i) lru[i] = lru[i + 1];
  lru[kSlots - 1] = number;
}

// Leaves the image packed and the owner set, so the caller must refill the slot at once, as
// GetPage and NewPage do. A slot without an owner is never dirty, which keeps the lookup of the
// owner valid.
void ReferenceEngine::WriteSlotOut(int s) {
  Slot& slot = slots[s];
  if (!slot.dirty) return;
  Index& owner = ix[slot.owner];
  Pack(slot.image, owner.key_length);
  WriteRec(owner, slot.page, slot.image);
  slot.dirty = false;
}

// Returns a slot index that holds only until enough other pages are fetched to push the page out.
// Callers that recurse therefore fetch their page again afterwards.
int ReferenceEngine::GetPage(int id, int32_t n) {
  int s = -1;
  for (int i = 0; i < kSlots; ++i) {
    if (slots[i].owner == id && slots[i].page == n) s = i;
  }
  if (s < 0) {
    s = lru[0] - 1;
    WriteSlotOut(s);
    ReadRec(ix[id], n, slots[s].image);
    Unpack(slots[s].image, ix[id].key_length);
    slots[s].owner = id;
    slots[s].page = n;
    slots[s].dirty = false;
  }
  // A hit counts as a use too. The order of these calls decides which page is pushed out next, and
  // so when changed pages reach the file.
  Touch(s);
  return s;
}

int ReferenceEngine::NewPage(int id, int32_t& n) {
  const int s = lru[0] - 1;
  WriteSlotOut(s);
  n = Allocate(ix[id]);
  slots[s].owner = id;
  slots[s].page = n;
  // The caller has to set dirty once it has filled the page, otherwise the contents are lost when
  // the slot is reused.
  slots[s].dirty = false;
  std::memset(slots[s].image, 0, sizeof slots[s].image);  // a new page starts cleared
  Touch(s);
  return s;
}

// The page's contents are not written, only the free link. The slot keeps its place in the LRU
// list, so it isn't necessarily the next one taken.
void ReferenceEngine::ReleasePage(int s) {
  FreeRec(ix[slots[s].owner], slots[s].page);
  slots[s].owner = -1;
  slots[s].dirty = false;
}

// ---- search and stepping ---------------------------------------------------

ReferenceEngine::Found ReferenceEngine::Search(const uint8_t* page, const std::string& key,
                                               int32_t ref, bool dup) const {
  int l = 1, r = Count(page), k = 0;
  if (r < 1) return {false, 0, 0};  // an empty page is never searched
  do {
    k = (l + r) / 2;
    const int c = Compare(key, KeyOfItem(Item(page, k)), ref, RefOf(Item(page, k)), dup);
    if (c <= 0) r = k - 1;
    if (c >= 0) l = k + 1;
  } while (!(r < l));
  // An equal item moves both bounds, leaving l - r at 2; otherwise it ends at 1, with r the last
  // item below the key, or 0. Among 10, 20, 30 a search for 20 ends with r 1 and l 3, found at k
  // 2; 25 ends with r 2 and l 3, so the search goes on through item 2's child.
  return {l - r > 1, k, r};
}

void ReferenceEngine::Truncate(int id, std::string& key) const {
  // Shortens the caller's own string, so after a search or change the caller sees the key as it
  // was used.
  if (key.size() > static_cast<size_t>(ix[id].key_length)) key.resize(ix[id].key_length);
}

bool ReferenceEngine::Locate(int id, int32_t& ref, std::string& key) {
  Index& x = ix[id];
  Truncate(id, key);
  ok_ = false;
  // page[] and item[] record the path from the root, with level 1 the root and depth the current
  // level. StepNext and StepPrev continue from it.
  x.depth = 0;
  int32_t p = x.root;
  bool found = false;
  while (p != 0 && !found) {
    x.depth++;
    x.page[x.depth] = p;
    const uint8_t* page = slots[GetPage(id, p)].image;
    // Record 0 sorts before the real record numbers, which start at 1. With duplicates the search
    // thus stops just before the first entry of the key instead of on one of them.
    const Found f = Search(page, key, 0, x.dup);
    if (f.found) {
      ref = RefOf(Item(page, f.k));
      x.item[x.depth] = f.k;
      ok_ = true;
      found = true;
    } else {
      x.item[x.depth] = f.r;
      p = Child(page, f.r);
    }
  }
  // After a miss the position moves up to the nearest entry below the key, so that StepNext
  // delivers the first one above it. If there is none, depth 0 means before the first entry.
  if (!found && x.depth > 0) {
    while (x.depth > 1 && x.item[x.depth] == 0) x.depth--;
    if (x.item[x.depth] == 0) x.depth = 0;
  }
  return found;
}

bool ReferenceEngine::FindExact(int id, int32_t& ref, std::string& key) {
  if (Locate(id, ref, key) || !ix[id].dup) return ok_;
  // Taken after Locate, which may have shortened the key. StepNext then overwrites key and ref, so
  // after a failed search they can hold the next entry's values.
  const std::string wanted = key;
  StepNext(id, ref, key);
  ok_ = ok_ && key == wanted;
  return ok_;
}

bool ReferenceEngine::FindAtLeast(int id, int32_t& ref, std::string& key) {
  if (!Locate(id, ref, key)) StepNext(id, ref, key);
  return ok_;
}

bool ReferenceEngine::StepNext(int id, int32_t& ref, std::string& key) {
  Index& x = ix[id];
  int held = -1;
  int32_t p;
  if (x.depth == 0) {
    // Without a position the step starts at the root and goes down on the left to the first entry.
    // Stepping past the last entry sets depth to 0, so one more step begins again at the front.
    p = x.root;
  } else {
    held = GetPage(id, x.page[x.depth]);
    p = Child(slots[held].image, x.item[x.depth]);
  }
  while (p != 0) {
    x.depth++;
    x.page[x.depth] = p;
    x.item[x.depth] = 0;
    held = GetPage(id, p);
    p = Left(slots[held].image);
  }
  if (x.depth != 0) {
    // A page whose items are used up sends the step to its parent, where item[] still names the
    // entry before the subtree just left. The next one is the entry wanted.
    while (x.depth > 1 && x.item[x.depth] == Count(slots[held].image)) {
      x.depth--;
      held = GetPage(id, x.page[x.depth]);
    }
    const uint8_t* page = slots[held].image;
    if (x.item[x.depth] < Count(page)) {
      x.item[x.depth]++;
      key = KeyOfItem(Item(page, x.item[x.depth]));
      ref = RefOf(Item(page, x.item[x.depth]));
    } else {
      x.depth = 0;
    }
  }
  ok_ = x.depth != 0;
  return ok_;
}

bool ReferenceEngine::StepPrev(int id, int32_t& ref, std::string& key) {
  Index& x = ix[id];
  int held = -1;
  int32_t p;
  if (x.depth == 0) {
    p = x.root;
  } else {
    held = GetPage(id, x.page[x.depth]);
    // The subtree left of entry k hangs on item k - 1. Moving there first also makes item k - 1
    // the right answer if the climb below comes back to this page.
    x.item[x.depth]--;
    p = Child(slots[held].image, x.item[x.depth]);
  }
  while (p != 0) {
    held = GetPage(id, p);
    x.depth++;
    x.page[x.depth] = p;
    // Going down through the last child is recorded as standing on the last item, so here the
    // climb needs no further decrement, unlike in StepNext, which adds one.
    x.item[x.depth] = Count(slots[held].image);
    p = RightOf(Item(slots[held].image, Count(slots[held].image)));
  }
  if (x.depth != 0) {
    while (x.depth > 1 && x.item[x.depth] == 0) {
      x.depth--;
      held = GetPage(id, x.page[x.depth]);
    }
    const uint8_t* page = slots[held].image;
    if (x.item[x.depth] > 0) {
      key = KeyOfItem(Item(page, x.item[x.depth]));
      ref = RefOf(Item(page, x.item[x.depth]));
    } else {
      x.depth = 0;
    }
  }
  ok_ = x.depth != 0;
  return ok_;
}

// ---- insertion -------------------------------------------------------------

bool ReferenceEngine::InsertKey(int id, int32_t& ref, std::string& key) {
  Truncate(id, key);
  ok_ = true;
  // key_, ref_, pass_up_ and pass_item_ carry the operation through the recursion: Insert leaves
  // in pass_item_ the item that the level above must take in.
  key_ = key;
  ref_ = ref;
  pass_up_ = false;
  Insert(id, ix[id].root);
  if (pass_up_) {
    int32_t q = 0;
    const int s = NewPage(id, q);
    uint8_t* page = slots[s].image;
    SetCount(page, 1);
    // The old root becomes the left child, and the passed item already points to the new right
    // half. In an empty index the old root is 0, which makes this page a leaf with one entry.
    SetLeft(page, ix[id].root);
    CopyItem(Item(page, 1), pass_item_);
    slots[s].dirty = true;
    ix[id].root = q;
  }
  // Pages may have split, so the recorded path no longer holds.
  ix[id].depth = 0;
  return ok_;
}

void ReferenceEngine::Insert(int id, int32_t p) {
  if (p == 0) {
    pass_up_ = true;
    // A key shorter than the key length is followed by zeros in the page, not by remains of an
    // earlier item.
    std::memset(pass_item_, 0, sizeof pass_item_);
    Put32(pass_item_, ref_);
    Put32(pass_item_ + 4, 0);
    pass_item_[8] = static_cast<uint8_t>(key_.size());
    std::memcpy(pass_item_ + 9, key_.data(), key_.size());
    return;
  }
  const uint8_t* page = slots[GetPage(id, p)].image;
  const Found f = Search(page, key_, ref_, ix[id].dup);
  // Without duplicates an equal key is enough to refuse the insertion; with them the record must
  // be equal too. Nothing has been changed at this point.
  if (f.found) {
    ok_ = false;
    pass_up_ = false;
    return;
  }
  Insert(id, Child(page, f.r));
  // Fetches the page again by number, because the recursion may have pushed it out of its slot.
  if (pass_up_) InsertIntoPage(id, p, f.r);
}

void ReferenceEngine::InsertIntoPage(int id, int32_t p, int r) {
  const int ps = GetPage(id, p);
  uint8_t* page = slots[ps].image;
  if (Count(page) < kFull) {
    const int old = Count(page);
    SetCount(page, old + 1);
    // Runs from the end so that no item is overwritten before it has been moved.
    for (int i = old; i >= r + 1; --i) CopyItem(Item(page, i + 1), Item(page, i));
    CopyItem(Item(page, r + 1), pass_item_);
    pass_up_ = false;
  } else {
    int32_t q = 0;
    // The page being split was touched just before, so it isn't the least recently used and its
    // pointer stays good.
    const int qs = NewPage(id, q);
    uint8_t* right = slots[qs].image;
    uint8_t median[kItem];
    // The 42 items and the new one make 43: 21 stay, one goes up and 21 go to the new page. Which
    // one goes up depends on whether the new item falls before, at or after the middle.
    if (r <= kHalf) {
      if (r == kHalf) {
        CopyItem(median, pass_item_);
      } else {
        // Saved first, because the shift below overwrites item 21. With r = 5, items 6 to 20 move
        // to 7 to 21 and the new one becomes item 6.
        CopyItem(median, Item(page, kHalf));
        for (int i = 20; i >= r + 1; --i) CopyItem(Item(page, i + 1), Item(page, i));
        CopyItem(Item(page, r + 1), pass_item_);
      }
      for (int i = 1; i <= kHalf; ++i) CopyItem(Item(right, i), Item(page, i + 21));
    } else {
      // With r = 30, r2 is 9: items 23 to 30 become 1 to 8 on the right, the new item is 9, and
      // items 31 to 42 become 10 to 21.
      const int r2 = r - kHalf;
      CopyItem(median, Item(page, 22));
      for (int i = 1; i <= r2 - 1; ++i) CopyItem(Item(right, i), Item(page, 22 + i));
      CopyItem(Item(right, r2), pass_item_);
      for (int i = r2 + 1; i <= kHalf; ++i) CopyItem(Item(right, i), Item(page, r + (i - r2)));
    }
    SetCount(page, kHalf);
    SetCount(right, kHalf);
    // The subtree behind the median holds keys between it and the right page's first item, so it
    // becomes that page's left child. This has to be read before the median is pointed at the new
    // page.
    SetLeft(right, RightOf(median));
    SetRight(median, q);
    CopyItem(pass_item_, median);
    slots[qs].dirty = true;
  }
  slots[ps].dirty = true;
}

// ---- removal ---------------------------------------------------------------

bool ReferenceEngine::RemoveKey(int id, int32_t& ref, std::string& key) {
  Truncate(id, key);
  ok_ = true;
  key_ = key;
  ref_ = ref;
  underflow_ = false;
  Delete(id, ix[id].root);
  // The root may hold fewer than 21 items and is given up only when empty. Its left child then
  // becomes the root, or 0 when the last key is gone.
  if (underflow_) {
    const int s = GetPage(id, ix[id].root);
    if (Count(slots[s].image) == 0) {
      ix[id].root = Left(slots[s].image);
      ReleasePage(s);
    }
  }
  ix[id].depth = 0;
  // Hands back the record of the removed entry, which a caller without duplicates need not know
  // beforehand. If the key wasn't found, ref keeps its value.
  ref = ref_;
  return ok_;
}

void ReferenceEngine::Delete(int id, int32_t p) {
  if (p == 0) {
    ok_ = false;
    underflow_ = false;
    return;
  }
  const int ps = GetPage(id, p);
  uint8_t* page = slots[ps].image;
  const Found f = Search(page, key_, ref_, ix[id].dup);
  // For a found entry this selects the subtree on its left, where its predecessor is.
  const int r = f.found ? f.k - 1 : f.r;
  const int32_t child = Child(page, r);
  if (!f.found) {
    Delete(id, child);
    if (underflow_) Rebalance(id, p, child, r);
    return;
  }
  ref_ = RefOf(Item(page, f.k));
  if (child == 0) {
    // The count is lowered first, so the loop below ends with the old last item moving down by
    // one.
    SetCount(page, Count(page) - 1);
    underflow_ = Count(page) < kHalf;
    for (int i = f.k; i <= Count(page); ++i) CopyItem(Item(page, i), Item(page, i + 1));
    slots[ps].dirty = true;
  } else {
    ReplaceByPredecessor(id, child, p, f.k);
    if (underflow_) Rebalance(id, p, child, f.k - 1);
  }
}

void ReferenceEngine::ReplaceByPredecessor(int id, int32_t s, int32_t p, int k) {
  const int ss = GetPage(id, s);
  const int n = Count(slots[ss].image);
  const int32_t r = RightOf(Item(slots[ss].image, n));
  // Follows the last child down to a leaf. On the way back each level repairs the child it came
  // from, always as the last child of its page.
  if (r != 0) {
    ReplaceByPredecessor(id, r, p, k);
    if (underflow_) Rebalance(id, s, r, n);
    return;
  }
  const int ps = GetPage(id, p);
  uint8_t* leaf = slots[ss].image;
  uint8_t* target = slots[ps].image;
  uint8_t* last = Item(leaf, Count(leaf));
  // The predecessor takes over the right subtree of the entry it replaces. After the copy that
  // link would be lost.
  SetRight(last, RightOf(Item(target, k)));
  CopyItem(Item(target, k), last);
  SetCount(leaf, Count(leaf) - 1);
  underflow_ = Count(leaf) < kHalf;
  slots[ps].dirty = true;
  slots[ss].dirty = true;
}

// Expects child c, hanging on item ci of page pp, to have 20 items. It uses the right sibling, or
// the left one for the last child, and either evens the two out or merges them. All three pages
// must stay buffered together.
void ReferenceEngine::Rebalance(int id, int32_t pp, int32_t c, int ci) {
  const int ps = GetPage(id, pp);
  const int cs = GetPage(id, c);
  uint8_t* parent = slots[ps].image;
  uint8_t* child = slots[cs].image;
  if (ci < Count(parent)) {
    const int k = ci + 1;
    const int32_t s = RightOf(Item(parent, k));
    const int ss = GetPage(id, s);
    uint8_t* sib = slots[ss].image;
    // A sibling with 21 items gives 0 and is merged. One with 30 gives 5: the parent's item and
    // four of the sibling's go to the child, the sibling's fifth goes up, and both pages end with
    // 25.
    const int n = (Count(sib) - 20) / 2;
    CopyItem(Item(child, 21), Item(parent, k));
    SetRight(Item(child, 21), Left(sib));
    if (n > 0) {
      for (int i = 1; i <= n - 1; ++i) CopyItem(Item(child, 21 + i), Item(sib, i));
      CopyItem(Item(parent, k), Item(sib, n));
      SetRight(Item(parent, k), s);
      // The subtree behind the item that went up now comes before all remaining items of the
      // sibling. It must be taken before the shift overwrites item n.
      SetLeft(sib, RightOf(Item(sib, n)));
      SetCount(sib, Count(sib) - n);
      for (int i = 1; i <= Count(sib); ++i) CopyItem(Item(sib, i), Item(sib, i + n));
      SetCount(child, 20 + n);
      underflow_ = false;
      slots[ss].dirty = true;
    } else {
      for (int i = 1; i <= 21; ++i) CopyItem(Item(child, 21 + i), Item(sib, i));
      for (int i = k; i <= Count(parent) - 1; ++i) CopyItem(Item(parent, i), Item(parent, i + 1));
      // 20 items, the one from the parent and the sibling's 21 fill the page exactly.
      SetCount(child, kFull);
      SetCount(parent, Count(parent) - 1);
      ReleasePage(ss);
      // The parent lost an item and may now be short itself; the caller one level up deals with
      // that, and RemoveKey with the root.
      underflow_ = Count(parent) < kHalf;
    }
    slots[cs].dirty = true;
  } else {
    const int32_t s = ci == 1 ? Left(parent) : RightOf(Item(parent, ci - 1));
    const int ss = GetPage(id, s);
    uint8_t* sib = slots[ss].image;
    int m = Count(sib) + 1;
    // m is one more than the sibling's count, so this gives the same share as for a right sibling:
    // 30 items give (31 - 21) / 2 = 5.
    const int n = (m - 21) / 2;
    if (n > 0) {
      for (int i = 20; i >= 1; --i) CopyItem(Item(child, i + n), Item(child, i));
      CopyItem(Item(child, n), Item(parent, ci));
      SetRight(Item(child, n), Left(child));
      // m now names the item that goes up. With 30 items and n = 5 it is item 26; items 27 to 30
      // become the child's 1 to 4, in front of the parent's old item at 5.
      m -= n;
      for (int i = 1; i <= n - 1; ++i) CopyItem(Item(child, i), Item(sib, m + i));
      SetLeft(child, RightOf(Item(sib, m)));
      CopyItem(Item(parent, ci), Item(sib, m));
      SetRight(Item(parent, ci), c);
      SetCount(sib, m - 1);
      SetCount(child, 20 + n);
      underflow_ = false;
      slots[cs].dirty = true;
    } else {
      CopyItem(Item(sib, 22), Item(parent, ci));
      SetRight(Item(sib, 22), Left(child));
      for (int i = 1; i <= 20; ++i) CopyItem(Item(sib, 22 + i), Item(child, i));
      SetCount(sib, kFull);
      // The item taken down was the parent's last, so lowering the count removes it without a
      // shift.
      SetCount(parent, Count(parent) - 1);
      ReleasePage(cs);
      underflow_ = Count(parent) < kHalf;
    }
    slots[ss].dirty = true;
  }
  slots[ps].dirty = true;
}

}  // namespace folix::testing

// Insertion with split and removal with borrow and merge.
#include "engine/index_update.h"

#include <cstring>

#include "engine/cursor_guard.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "engine/page_buffer.h"

namespace folix {

namespace {

constexpr int kHalf = kMinItems;  // 21

// Moves `count` items of `from` starting at item `first` to item `to` of
// `dest` (any overlap allowed).
void MoveItems(IndexPage& dest, int to, const IndexPage& from, int first, int count) {
  if (count <= 0) return;
  std::memmove(&ItemOf(dest, to), &ItemOf(from, first), sizeof(IndexItem) * count);
}

IndexItem MakeItem(int32_t ref, std::string_view key) {
  IndexItem item;
  std::memset(&item, 0, sizeof item);
  item.DataRef = ref;
  item.RightChild = 0;
  item.KeyLen = static_cast<uint8_t>(key.size());
  std::memcpy(item.Key, key.data(), key.size());
  return item;
}

// One insertion or removal: the entry, the pass-up item or the underflow
// flag while the recursion unwinds, and the path it went down.
struct Update {
  IndexTree& index;
  std::string_view key;
  int32_t& ref;
  bool pass_up = false;
  IndexItem item{};
  bool underflow = false;
  bool path_full = true;  // every page on the path holds 42 items
  bool own_entry = false;  // removal: only the entry whose record number is `ref`
  PagePath path;

  Update(IndexTree& i, std::string_view k, int32_t& r) : index(i), key(k), ref(r) {}

  // Goes down to page `p`, guarding the path.
  void Enter(int32_t p) {
    GuardDescent(index, PagesOf(path), path.depth, p);
    path.pages[++path.depth] = p;
  }
  void Leave() { path.depth--; }
};

// Ends on the fatal error screen unless `ok`: a page whose item count does
// not fit its place in the tree.
void RequireShape(const IndexTree& index, bool ok, int32_t page) {
  if (!ok) FailEngine(index, kErrBadPageShape, page);
}

// Places the pass-up item behind item `r` of page `p`, splitting a full
// page: 21 items stay, the 22nd of the 43 goes up, 21 go to a new page.
void InsertIntoPage(Update& u, int32_t p, int r) {
  IndexPage& page = GetPage(u.index, p);
  if (page.ItemCount < kPageItems) {
    MoveItems(page, r + 2, page, r + 1, page.ItemCount - r);
    page.ItemCount++;
    ItemOf(page, r + 1) = u.item;
    u.pass_up = false;
  } else {
    int32_t q = 0;
    IndexPage& right = NewPage(u.index, q);
    IndexItem median;
    if (r <= kHalf) {
      if (r == kHalf) {
        median = u.item;
      } else {
        median = ItemOf(page, kHalf);
        MoveItems(page, r + 2, page, r + 1, kHalf - 1 - r);
        ItemOf(page, r + 1) = u.item;
      }
      MoveItems(right, 1, page, kHalf + 1, kHalf);
    } else {
      const int rr = r - kHalf;
      median = ItemOf(page, kHalf + 1);
      MoveItems(right, 1, page, kHalf + 2, rr - 1);
      ItemOf(right, rr) = u.item;
      MoveItems(right, rr + 1, page, r + 1, kPageItems - r);
    }
    page.ItemCount = kHalf;
    right.ItemCount = kHalf;
    right.LeftChild = median.RightChild;
    median.RightChild = q;
    u.item = median;
    MarkDirty(right);
  }
  MarkDirty(page);
}

// Inserts into the subtree of page `p`.
void Insert(Update& u, int32_t p) {
  if (p == 0) {
    // A leaf was reached: the new entry goes up into it. When every page on
    // a path as deep as the cursor allows is full, the root would split
    // into a level the cursor cannot hold.
    if (u.path.depth >= MaxHeight && u.path_full) FailEngine(u.index, kErrTreeFull, 0);
    u.pass_up = true;
    u.item = MakeItem(u.ref, u.key);
    return;
  }
  u.Enter(p);
  const IndexPage& page = GetPage(u.index, p);
  const PageSearch s = SearchPage(page, u.key, u.ref, u.index.AllowDuplicates);
  if (s.found) {
    EngineOk = false;
    u.pass_up = false;
    u.Leave();
    return;
  }
  u.path_full = u.path_full && page.ItemCount >= kPageItems;
  Insert(u, ChildOf(page, s.item));
  if (u.pass_up) InsertIntoPage(u, p, s.item);
  u.Leave();
}

// Repairs page `c`, reached from page `pp` through item `ci`, which holds 20
// items: borrows from a sibling or merges with one of 21.
void Rebalance(Update& u, int32_t pp, int32_t c, int ci) {
  IndexPage& parent = GetPage(u.index, pp);
  IndexPage& child = GetPage(u.index, c);
  RequireShape(u.index, child.ItemCount == kHalf - 1, c);
  RequireShape(u.index, ci >= 0 && ci <= parent.ItemCount && parent.ItemCount > 0, pp);
  if (ci < parent.ItemCount) {
    const int k = ci + 1;
    const int32_t s = ItemOf(parent, k).RightChild;
    if (s == c || OnPath(PagesOf(u.path), u.path.depth, s)) FailEngine(u.index, kErrPageReachedTwice, s);
    IndexPage& sib = GetPage(u.index, s);
    RequireShape(u.index, sib.ItemCount >= kHalf, s);
    const int n = (sib.ItemCount - (kHalf - 1)) / 2;
    ItemOf(child, kHalf) = ItemOf(parent, k);
    ItemOf(child, kHalf).RightChild = sib.LeftChild;
    if (n > 0) {
      MoveItems(child, kHalf + 1, sib, 1, n - 1);
      const IndexItem lent = ItemOf(sib, n);
      ItemOf(parent, k) = lent;
      ItemOf(parent, k).RightChild = s;
      sib.LeftChild = lent.RightChild;
      sib.ItemCount = static_cast<int8_t>(sib.ItemCount - n);
      MoveItems(sib, 1, sib, n + 1, sib.ItemCount);
      child.ItemCount = static_cast<int8_t>(kHalf - 1 + n);
      u.underflow = false;
      MarkDirty(sib);
    } else {
      MoveItems(child, kHalf + 1, sib, 1, kHalf);
      MoveItems(parent, k, parent, k + 1, parent.ItemCount - k);
      child.ItemCount = kPageItems;
      parent.ItemCount--;
      ReleasePage(sib);
      u.underflow = parent.ItemCount < kHalf;
    }
    MarkDirty(child);
  } else {
    const int32_t s = ChildOf(parent, ci - 1);
    if (s == c || OnPath(PagesOf(u.path), u.path.depth, s)) FailEngine(u.index, kErrPageReachedTwice, s);
    IndexPage& sib = GetPage(u.index, s);
    RequireShape(u.index, sib.ItemCount >= kHalf, s);
    int m = sib.ItemCount + 1;
    const int n = (m - kHalf) / 2;
    if (n > 0) {
      MoveItems(child, n + 1, child, 1, kHalf - 1);
      ItemOf(child, n) = ItemOf(parent, ci);
      ItemOf(child, n).RightChild = child.LeftChild;
      m -= n;
      MoveItems(child, 1, sib, m + 1, n - 1);
      child.LeftChild = ItemOf(sib, m).RightChild;
      ItemOf(parent, ci) = ItemOf(sib, m);
      ItemOf(parent, ci).RightChild = c;
      sib.ItemCount = static_cast<int8_t>(m - 1);
      child.ItemCount = static_cast<int8_t>(kHalf - 1 + n);
      u.underflow = false;
      MarkDirty(child);
    } else {
      ItemOf(sib, kHalf + 1) = ItemOf(parent, ci);
      ItemOf(sib, kHalf + 1).RightChild = child.LeftChild;
      MoveItems(sib, kHalf + 2, child, 1, kHalf - 1);
      sib.ItemCount = kPageItems;
      parent.ItemCount--;
      ReleasePage(child);
      u.underflow = parent.ItemCount < kHalf;
    }
    MarkDirty(sib);
  }
  MarkDirty(parent);
}

// Puts the greatest entry of the subtree of page `s` in place of item `k`
// of page `p` and removes it from its leaf.
void ReplaceByPredecessor(Update& u, int32_t p, int k, int32_t s) {
  u.Enter(s);
  IndexPage& page = GetPage(u.index, s);
  RequireShape(u.index, page.ItemCount > 0, s);
  const int n = page.ItemCount;
  const int32_t r = ChildOf(page, n);
  if (r != 0) {
    ReplaceByPredecessor(u, p, k, r);
    if (u.underflow) Rebalance(u, s, r, n);
  } else {
    // The leaf stays the page fetched above: fetching it again would make it
    // the most recently used instead of `p`.
    IndexPage& target = GetPage(u.index, p);
    IndexItem& last = ItemOf(page, page.ItemCount);
    last.RightChild = ItemOf(target, k).RightChild;
    ItemOf(target, k) = last;
    page.ItemCount--;
    u.underflow = page.ItemCount < kHalf;
    MarkDirty(target);
    MarkDirty(page);
  }
  u.Leave();
}

// Removes the entry from the subtree of page `p`.
void Delete(Update& u, int32_t p) {
  if (p == 0) {
    EngineOk = false;
    u.underflow = false;
    return;
  }
  u.Enter(p);
  IndexPage& page = GetPage(u.index, p);
  const PageSearch s = SearchPage(page, u.key, u.ref, u.index.AllowDuplicates);
  if (s.found && u.own_entry && ItemOf(page, s.item).DataRef != u.ref) {
    EngineOk = false;  // the key is another record's
    u.underflow = false;
    u.Leave();
    return;
  }
  const int r = s.found ? s.item - 1 : s.item;
  const int32_t child = ChildOf(page, r);
  if (!s.found) {
    Delete(u, child);
    if (u.underflow) Rebalance(u, p, child, r);
  } else {
    u.ref = ItemOf(page, s.item).DataRef;
    if (child == 0) {
      page.ItemCount--;
      u.underflow = page.ItemCount < kHalf;
      MoveItems(page, s.item, page, s.item + 1, page.ItemCount - s.item + 1);
      MarkDirty(page);
    } else {
      ReplaceByPredecessor(u, p, s.item, child);
      if (u.underflow) Rebalance(u, p, child, r);
    }
  }
  u.Leave();
}

}  // namespace

void InsertKey(IndexTree& index, int32_t& ref, std::string& key) {
  TruncateKey(index, key);
  EngineOk = true;
  Update u(index, key, ref);
  Insert(u, index.Root);
  if (u.pass_up) {
    int32_t q = 0;
    IndexPage& root = NewPage(index, q);
    root.ItemCount = 1;
    root.LeftChild = index.Root;
    ItemOf(root, 1) = u.item;
    MarkDirty(root);
    index.Root = q;
  }
  index.Cursor.Depth = 0;
}

namespace {

void Remove(IndexTree& index, int32_t& ref, std::string& key, bool own_entry) {
  TruncateKey(index, key);
  EngineOk = true;
  Update u(index, key, ref);
  u.own_entry = own_entry;
  Delete(u, index.Root);
  if (u.underflow) {
    IndexPage& root = GetPage(index, index.Root);
    if (root.ItemCount == 0) {
      index.Root = root.LeftChild;
      ReleasePage(root);
    }
  }
  index.Cursor.Depth = 0;
}

}  // namespace

void RemoveKey(IndexTree& index, int32_t& ref, std::string& key) { Remove(index, ref, key, false); }

void RemoveOwnKey(IndexTree& index, int32_t ref, std::string& key) { Remove(index, ref, key, true); }

}  // namespace folix

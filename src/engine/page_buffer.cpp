// The page buffer: 22 slots shared by all indexes, least recently used
// first, pages written back only when their slot is reused or their index is
// flushed or closed.
#include "engine/page_buffer.h"

#include <cstddef>
#include <cstring>

#include "engine/engine_error.h"
#include "engine/file_steps.h"

namespace folix {

namespace {

static_assert(offsetof(PageSlot, page) == 0);

PageSlot& SlotNumber(int number) { return PageStack[number - 1]; }

// The slot whose page image `page` is.
PageSlot& SlotOf(IndexPage& page) { return *reinterpret_cast<PageSlot*>(&page); }

// Makes the slot at place `at` of LruOrder the most recently used; the
// slots behind it move one place forward.
void TouchAt(int at) {
  const uint16_t number = LruOrder[at];
  std::memmove(&LruOrder[at], &LruOrder[at + 1], (kPageSlots - 1 - at) * sizeof LruOrder[0]);
  LruOrder[kPageSlots - 1] = number;
}

// Makes `number` the most recently used slot.
void TouchSlot(uint16_t number) {
  int at = 0;
  while (at < kPageSlots && LruOrder[at] != number) ++at;
  if (at < kPageSlots) TouchAt(at);
}

// Empties the slot, writing its page to its owner's file first if it
// changed. The slot is empty before the write, so a failing write cannot
// leave a half-written image in use.
void EmptySlot(PageSlot& slot) {
  IndexTree* owner = slot.owner;
  const bool dirty = slot.dirty;
  slot.owner = nullptr;
  slot.dirty = false;
  if (owner == nullptr || !dirty) return;
  PackPage(slot.page, owner->KeyLength);
  WriteRecord(*owner, slot.page_number, &slot.page);
}

// The least recently used slot, emptied for another page.
uint16_t TakeOldestSlot() {
  const uint16_t number = LruOrder[0];
  EmptySlot(SlotNumber(number));
  return number;
}

// The number of the slot holding page `n` of `index`, 0 when none.
uint16_t FindSlot(const IndexTree& index, int32_t n) {
  for (int i = 0; i < kPageSlots; ++i) {
    const PageSlot& slot = PageStack[i];
    if (slot.owner == &index && slot.page_number == n) return static_cast<uint16_t>(i + 1);
  }
  return 0;
}

// The place in LruOrder of the slot holding page `n` of `index`, -1 when
// none. The most recently used slots are looked at first: a page asked for
// again is most often one of the last few used.
int FindInLru(const IndexTree& index, int32_t n) {
  for (int at = kPageSlots - 1; at >= 0; --at) {
    const PageSlot& slot = SlotNumber(LruOrder[at]);
    if (slot.owner == &index && slot.page_number == n) return at;
  }
  return -1;
}

bool InsideFile(const IndexTree& index, int32_t n) { return n >= 1 && n < index.TotalRecords; }

// A page just read from the file, checked before it is used: the error code
// of its first fault, 0 when it is sound.
uint16_t PageFault(const IndexTree& index, int32_t n, const IndexPage& page) {
  if (page.ItemCount < 0 || page.ItemCount > kPageItems) return kErrBadItemCount;
  if (page.ItemCount == 0) return 0;
  const bool leaf = page.LeftChild == 0;
  for (int i = 0; i <= page.ItemCount; ++i) {
    const int32_t child = ChildOf(page, i);
    if (child == n) return kErrPageReachedTwice;
    if (child != 0 && !InsideFile(index, child)) return kErrBadChildPage;
    if ((child == 0) != leaf) return kErrBadPageShape;
    if (i > 0 && ItemOf(page, i).KeyLen > index.KeyLength) return kErrBadKeyLength;
  }
  return 0;
}

}  // namespace

IndexPage& GetPage(IndexTree& index, int32_t n) {
  EnsureEngine();
  int at = FindInLru(index, n);
  if (at < 0) {
    if (!InsideFile(index, n)) FailEngine(index, kErrBadChildPage, n);
    at = 0;  // the least recently used slot
    PageSlot& slot = SlotNumber(TakeOldestSlot());
    ReadRecord(index, n, &slot.page);
    UnpackPage(slot.page, index.KeyLength);
    if (const uint16_t fault = PageFault(index, n, slot.page)) FailEngine(index, fault, n);
    slot.owner = &index;
    slot.page_number = n;
    slot.dirty = false;
  }
  PageSlot& slot = SlotNumber(LruOrder[at]);
  TouchAt(at);
  return slot.page;
}

IndexPage& NewPage(IndexTree& index, int32_t& n) {
  EnsureEngine();
  const uint16_t number = TakeOldestSlot();
  n = AllocateRecord(index);
  if (FindSlot(index, n) != 0) {
    // A freed page is never in a slot, so a chain that hands out a page in
    // use is stale (a header older than the pages): drop it, as
    // AllocateRecord drops one that leaves the file, and grow the file.
    index.FirstFree = -1;
    index.FreeCount = 0;
    n = AllocateRecord(index);
  }
  PageSlot& slot = SlotNumber(number);
  slot.owner = &index;
  slot.page_number = n;
  slot.dirty = false;
  TouchSlot(number);
  return slot.page;
}

void MarkDirty(IndexPage& page) {
  PageSlot& slot = SlotOf(page);
  if (slot.owner != nullptr) slot.dirty = true;
}

void ReleasePage(IndexPage& page) {
  PageSlot& slot = SlotOf(page);
  if (slot.owner == nullptr) return;
  IndexTree& owner = *slot.owner;
  slot.owner = nullptr;
  slot.dirty = false;
  FreeRecord(owner, slot.page_number);
  WritePendingFree();  // a freed page is never written over whole right after
}

void WriteBackIndex(IndexTree& index) {
  if (PageStack == nullptr) return;
  for (int i = 0; i < kPageSlots; ++i) {
    PageSlot& slot = PageStack[i];
    if (slot.owner == &index) EmptySlot(slot);
  }
  index.RootPage = index.Root;
}

void ForgetIndexPages(const IndexTree& index) {
  if (PageStack == nullptr) return;
  for (int i = 0; i < kPageSlots; ++i) {
    if (PageStack[i].owner == &index) {
      PageStack[i].owner = nullptr;
      PageStack[i].dirty = false;
    }
  }
}

const IndexPage* FindBufferedPage(const IndexTree& index, int32_t n) {
  if (PageStack == nullptr) return nullptr;
  const uint16_t number = FindSlot(index, n);
  return number == 0 ? nullptr : &SlotNumber(number).page;
}

}  // namespace folix

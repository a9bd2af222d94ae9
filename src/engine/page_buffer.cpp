// The page buffer: slots shared by all indexes, least recently used first,
// pages written back only when their slot is reused or their index is
// flushed or closed.
#include "engine/page_buffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/engine_error.h"
#include "engine/file_steps.h"
#include "engine/page_run.h"

namespace folix {

namespace {

static_assert(offsetof(PageSlot, page) == 0);

// Which slot holds which page: an open-addressed table of (owner, page
// number, slot number), at least twice as large as the buffer, so that a
// lookup costs a hash and a probe or two and no allocation.
//
// The table comes cleared from calloc, so that its memory is taken from the
// system only where cells are used, as the slots' is. For that, pages that
// are neighbours in their file are neighbours in the table: each run of 16
// page numbers of an index has a home run of 16 cells, so that the pages of
// a small index fill a few cells side by side instead of one cell in every
// memory page of the table.
class SlotTable {
 public:
  // Room for `slots` slots, all cells empty; false when the memory is not
  // free (the table is then empty).
  bool Reset(size_t slots) {
    size_t size = 16;
    while (size < 2 * slots) size *= 2;
    cells_.reset(static_cast<Cell*>(std::calloc(size, sizeof(Cell))));
    size_ = cells_ != nullptr ? size : 0;
    mask_ = size_ - 1;
    return cells_ != nullptr;
  }
  void Clear() {
    cells_.reset();
    size_ = 0;
    mask_ = 0;
  }

  // The slot of page `n` of `owner`, 0 when none.
  uint32_t Find(const IndexTree* owner, int32_t n) const {
    if (size_ == 0) return 0;
    for (size_t i = Home(owner, n);; i = (i + 1) & mask_) {
      const Cell& c = cells_[i];
      if (c.slot == 0) return 0;
      if (c.owner == owner && c.page == n) return c.slot;
    }
  }
  // Records that page `n` of `owner` is in `slot` (it is in no other).
  void Put(const IndexTree* owner, int32_t n, uint32_t slot) {
    size_t i = Home(owner, n);
    while (cells_[i].slot != 0 && !(cells_[i].owner == owner && cells_[i].page == n)) i = (i + 1) & mask_;
    cells_[i] = Cell{owner, n, slot};
  }
  // Forgets page `n` of `owner`; the cells behind it move up so that every
  // probe still ends at its entry or at an empty cell.
  void Erase(const IndexTree* owner, int32_t n) {
    if (size_ == 0) return;
    size_t i = Home(owner, n);
    while (cells_[i].slot != 0 && !(cells_[i].owner == owner && cells_[i].page == n)) i = (i + 1) & mask_;
    if (cells_[i].slot == 0) return;
    cells_[i] = Cell{};
    for (size_t j = (i + 1) & mask_; cells_[j].slot != 0; j = (j + 1) & mask_) {
      const size_t home = Home(cells_[j].owner, cells_[j].page);
      // Cell j may move to the hole at i when its home is not in (i, j].
      const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (between) continue;
      cells_[i] = cells_[j];
      cells_[j] = Cell{};
      i = j;
    }
  }

 private:
  struct Cell {
    const IndexTree* owner;
    int32_t page;
    uint32_t slot;  // 0: empty
  };
  struct FreeCells {
    void operator()(Cell* cells) const { std::free(cells); }
  };
  static constexpr unsigned kRunBits = 4;  // runs of 16 page numbers
  size_t Home(const IndexTree* owner, int32_t n) const {
    const uint32_t page = static_cast<uint32_t>(n);
    const uint64_t mixed = (reinterpret_cast<uintptr_t>(owner) ^ (static_cast<uint64_t>(page >> kRunBits) << 7)) *
                           0x9E3779B97F4A7C15ull;
    const size_t run = static_cast<size_t>(mixed >> 32) << kRunBits;
    return (run | (page & ((1u << kRunBits) - 1))) & mask_;
  }
  std::unique_ptr<Cell[], FreeCells> cells_;
  size_t size_ = 0;
  size_t mask_ = 0;
};

int RequestedSlots = kPageSlots;
// The LRU order as a doubly linked list of slot numbers through 0, the
// list's own head: LruNext[0] is the least recently used slot, LruPrev[0]
// the most recently used.
std::vector<uint32_t> LruNext;
std::vector<uint32_t> LruPrev;
// The slot number of every buffered page.
SlotTable SlotIndex;

PageSlot& SlotNumber(uint32_t number) { return PageStack[number - 1]; }

// The slot whose page image `page` is.
PageSlot& SlotOf(IndexPage& page) { return *reinterpret_cast<PageSlot*>(&page); }

uint32_t NumberOf(const PageSlot& slot) { return static_cast<uint32_t>(&slot - PageStack) + 1; }

// Makes `number` the most recently used slot; the slots behind it move one
// place forward.
void TouchSlot(uint32_t number) {
  if (LruPrev[0] == number) return;
  LruNext[LruPrev[number]] = LruNext[number];
  LruPrev[LruNext[number]] = LruPrev[number];
  const uint32_t last = LruPrev[0];
  LruNext[last] = number;
  LruPrev[number] = last;
  LruNext[number] = 0;
  LruPrev[0] = number;
}

// Gives the slot the page `n` of `index`, clean.
void Occupy(PageSlot& slot, IndexTree& index, int32_t n) {
  slot.owner = &index;
  ++index.BufferedPages;
  slot.page_number = n;
  slot.dirty = false;
  SlotIndex.Put(&index, n, NumberOf(slot));
}

// Takes the slot's page out of it without writing anything.
void Vacate(PageSlot& slot) {
  if (slot.owner != nullptr) {
    SlotIndex.Erase(slot.owner, slot.page_number);
    --slot.owner->BufferedPages;
  }
  slot.owner = nullptr;
  slot.dirty = false;
}

// Empties the slot, writing its page to its owner's file first if it
// changed. The slot is empty before the write, so a failing write cannot
// leave a half-written image in use.
void EmptySlot(PageSlot& slot) {
  IndexTree* owner = slot.owner;
  const bool dirty = slot.dirty;
  Vacate(slot);
  if (owner == nullptr || !dirty) return;
  PackPage(slot.page, owner->KeyLength);
  WriteRecord(*owner, slot.page_number, &slot.page);
}

// The least recently used slot, emptied for another page.
uint32_t TakeOldestSlot() {
  const uint32_t number = LruNext[0];
  EmptySlot(SlotNumber(number));
  return number;
}

// The number of the slot holding page `n` of `index`, 0 when none.
uint32_t FindSlot(const IndexTree& index, int32_t n) {
  return SlotIndex.Find(&index, n);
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

// Writes the pages of `slots` (changed pages of `index`, already taken out
// of their slots) to the file in page order, in runs.
void WritePagesInOrder(IndexTree& index, std::vector<PageSlot*>& slots) {
  std::sort(slots.begin(), slots.end(),
            [](const PageSlot* a, const PageSlot* b) { return a->page_number < b->page_number; });
  PageRunWriter writer(index);
  for (PageSlot* slot : slots) writer.Add(slot->page_number, slot->page);
  writer.Flush();
}

// Puts page `n` of `index`, as the file holds it, into the slot `number`
// (emptied for it): unpacked, checked, then occupied and made the most
// recently used. Returns the page's fault, 0 when sound; a faulty page
// leaves the slot empty.
uint16_t InstallPage(IndexTree& index, int32_t n, uint32_t number) {
  PageSlot& slot = SlotNumber(number);
  UnpackPage(slot.page, index.KeyLength);
  if (const uint16_t fault = PageFault(index, n, slot.page)) return fault;
  Occupy(slot, index, n);
  TouchSlot(number);
  return 0;
}

}  // namespace

IndexPage& GetPage(IndexTree& index, int32_t n) {
  EnsureEngine();
  // The page asked for is most often the one used last.
  const uint32_t last = LruPrev[0];
  if (last != 0 && SlotNumber(last).owner == &index && SlotNumber(last).page_number == n) {
    return SlotNumber(last).page;
  }
  uint32_t number = FindSlot(index, n);
  if (number == 0 && index.WholeReadDue) {
    index.WholeReadDue = false;
    ReadSmallIndexWhole(index);
    number = FindSlot(index, n);
  }
  if (number == 0) {
    if (!InsideFile(index, n)) FailEngine(index, kErrBadChildPage, n);
    number = TakeOldestSlot();
    ReadRecord(index, n, &SlotNumber(number).page);
    if (const uint16_t fault = InstallPage(index, n, number)) FailEngine(index, fault, n);
    return SlotNumber(number).page;
  }
  TouchSlot(number);
  return SlotNumber(number).page;
}

IndexPage& NewPage(IndexTree& index, int32_t& n) {
  EnsureEngine();
  const uint32_t number = TakeOldestSlot();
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
  std::memset(&slot.page, 0, sizeof slot.page);
  Occupy(slot, index, n);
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
  const int32_t n = slot.page_number;
  Vacate(slot);
  FreeRecord(owner, n);
  WritePendingFree();  // a freed page is never written over whole right after
}

void WriteBackIndex(IndexTree& index) {
  if (PageStack == nullptr) return;
  std::vector<PageSlot*> dirty;
  for (int i = 0; i < PageSlotCount && index.BufferedPages > 0; ++i) {
    PageSlot& slot = PageStack[i];
    if (slot.owner != &index) continue;
    if (slot.dirty) dirty.push_back(&slot);
    Vacate(slot);
  }
  WritePagesInOrder(index, dirty);
  index.RootPage = index.Root;
}

void ForgetIndexPages(const IndexTree& index) {
  if (PageStack == nullptr) return;
  for (int i = 0; i < PageSlotCount && index.BufferedPages > 0; ++i) {
    if (PageStack[i].owner == &index) Vacate(PageStack[i]);
  }
}

const IndexPage* FindBufferedPage(const IndexTree& index, int32_t n) {
  if (PageStack == nullptr) return nullptr;
  const uint32_t number = FindSlot(index, n);
  return number == 0 ? nullptr : &SlotNumber(number).page;
}

void ReadSmallIndexWhole(IndexTree& index) {
  const int32_t pages = index.TotalRecords - 1;
  // Only while no page of it is buffered: a buffered page may be newer than
  // the file's copy, and the slots taken for the read write such pages out
  // after the file was read.
  if (PageStack == nullptr || PageSlotCount <= kPageSlots || index.BufferedPages > 0 ||
      index.Root == 0 || pages < 1 || pages > PageSlotCount / 4 || !InsideFile(index, index.Root)) {
    return;
  }
  const size_t size = index.RecordSize;
  std::vector<uint8_t> file(static_cast<size_t>(pages) * size);
  int moved = 0;
  if (SeekRecord(index.file, 1) != kIoOk || ReadRecords(index.file, file.data(), pages, &moved) != kIoOk ||
      moved != pages) {
    return;
  }
  std::vector<bool> seen(static_cast<size_t>(pages) + 1, false);
  std::vector<int32_t> queue{index.Root};
  seen[static_cast<size_t>(index.Root)] = true;
  for (size_t at = 0; at < queue.size(); ++at) {
    const int32_t n = queue[at];
    if (FindSlot(index, n) != 0) continue;
    const uint32_t number = TakeOldestSlot();
    PageSlot& slot = SlotNumber(number);
    std::memcpy(&slot.page, file.data() + static_cast<size_t>(n - 1) * size, size);
    if (InstallPage(index, n, number) != 0) continue;  // left to GetPage
    for (int i = 0; i <= slot.page.ItemCount && slot.page.LeftChild != 0; ++i) {
      const int32_t child = ChildOf(slot.page, i);
      if (child < 1 || child > pages || seen[static_cast<size_t>(child)]) continue;
      seen[static_cast<size_t>(child)] = true;
      queue.push_back(child);
    }
  }
}

void SetPageBufferBytes(size_t bytes) {
  const size_t slots = bytes / sizeof(PageSlot);
  RequestedSlots = slots < kPageSlots ? kPageSlots : slots > kMaxPageSlots ? kMaxPageSlots : static_cast<int>(slots);
}

int PageBufferSlots() { return RequestedSlots; }

bool ReservePageStack() {
  FreePageStack();
  // calloc: the cleared memory of a slot is taken from the system when the
  // slot is first written, not all at once.
  PageStack = static_cast<PageSlot*>(std::calloc(static_cast<size_t>(RequestedSlots), sizeof(PageSlot)));
  if (PageStack == nullptr) return false;
  PageSlotCount = RequestedSlots;
  LruNext.assign(static_cast<size_t>(PageSlotCount) + 1, 0);
  LruPrev.assign(static_cast<size_t>(PageSlotCount) + 1, 0);
  for (uint32_t i = 0; i <= static_cast<uint32_t>(PageSlotCount); ++i) {
    LruNext[i] = i == static_cast<uint32_t>(PageSlotCount) ? 0 : i + 1;
    LruPrev[i] = i == 0 ? static_cast<uint32_t>(PageSlotCount) : i - 1;
  }
  if (!SlotIndex.Reset(static_cast<size_t>(PageSlotCount))) {
    FreePageStack();
    return false;
  }
  return true;
}

void FreePageStack() {
  std::free(PageStack);
  PageStack = nullptr;
  PageSlotCount = 0;
  SlotIndex.Clear();
}

void ResetPageBufferSize() { RequestedSlots = kPageSlots; }

std::vector<uint32_t> LruOrderNow() {
  std::vector<uint32_t> order;
  if (PageStack == nullptr) return order;
  for (uint32_t at = LruNext[0]; at != 0; at = LruNext[at]) order.push_back(at);
  return order;
}

}  // namespace folix

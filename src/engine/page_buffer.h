// The page buffer: page slots shared by all open indexes.
//
// Its size is an engine setting: 22 slots unless a program asks for more
// (SetPageBufferBytes) before InitEngine. Pages are read into a slot on
// demand and stay there until the slot is taken for another page, least
// recently used first, or their index is flushed or closed. A changed page
// is written back only then; at a write-back the changed pages of the index
// are written in page order, each run of consecutive pages in one transfer.
// A page reference (the slot's page image) stays usable until its slot is
// reused, which takes at least 21 further GetPage or NewPage calls for
// other pages.
//
// A new page starts cleared to zeros, so what an index file holds after a
// flush depends only on the operations made, never on the number of slots
// or on which slot a page came to lie in.
//
// Pages read from the file are checked before use: an ItemCount outside
// 0..42, a key longer than the key length, a child page outside the file or
// the page itself, or a page mixing leaf and inner entries end on the fatal
// error screen (1006, 1007, 1008, 1011) instead of being used.
#ifndef FOLIX_ENGINE_PAGE_BUFFER_H_
#define FOLIX_ENGINE_PAGE_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/index_file.h"

namespace folix {

// The number of slots unless a program asks for another size, and the most
// a program may ask for.
inline constexpr int kPageSlots = 22;
inline constexpr int kMaxPageSlots = 65536;
// The buffer FOLIX and folixdb reserve: room for every page a walk, a find
// or an insertion touches in the indexes of a full database, so that work
// on it reads each page once and writes it once per flush.
inline constexpr size_t kProgramPageBufferBytes = size_t{8} << 20;

struct PageSlot {
  IndexPage page;               // the page image
  IndexTree* owner;             // the index it belongs to, null when free
  int32_t page_number;          // its record number in the owner's file
  bool dirty;                   // changed since read or written
};

// The slots, numbered 1..PageSlotCount as PageStack[0..PageSlotCount-1];
// reserved by InitEngine, all free and cleared.
extern PageSlot* PageStack;
extern int PageSlotCount;

// The page buffer InitEngine reserves from now on: as many slots as `bytes`
// holds, at least 22. The memory of a slot is taken from the system only
// when the slot is first used, so a large buffer costs what the work uses.
// ResetEngineState goes back to 22 slots.
void SetPageBufferBytes(size_t bytes);
// The number of slots InitEngine reserves.
int PageBufferSlots();
// Back to 22 slots (engine reset).
void ResetPageBufferSize();

// Reserves the slots (PageBufferSlots of them, LRU order 1, 2, ...); false
// when the memory is not free. Frees them again.
bool ReservePageStack();
void FreePageStack();

// The slot numbers, least recently used first (1, 2, ... at start).
std::vector<uint32_t> LruOrderNow();

// The page `n` of `index` (1 .. TotalRecords-1), read into a slot when not
// buffered, and made the most recently used. A page number outside the file
// is fatal (1008); so is a damaged page.
IndexPage& GetPage(IndexTree& index, int32_t n);

// A new page of `index` in the least recently used slot (written back first
// when dirty): a freed page of the index, else the next record number. A
// chain of freed pages that hands out a page still buffered (in use) is
// stale and dropped; the file grows instead. Its image is cleared to zeros;
// the caller fills and marks it.
IndexPage& NewPage(IndexTree& index, int32_t& n);

// Marks the page as changed.
void MarkDirty(IndexPage& page);

// Frees the page in its index file (it becomes the head of the freed chain)
// and empties its slot, which keeps its place in LruOrder.
void ReleasePage(IndexPage& page);

// Reads the pages of the tree of `index` in a few large transfers and keeps
// them in slots, as GetPage would one by one, when that pays: the buffer is
// larger than the 22 slots and the file has at most a quarter as many pages
// as there are slots, and no page of the index is buffered yet. Only the pages reached from the root that pass the
// checks of GetPage are kept; anything else (a read that fails, a damaged
// page, a page reached twice) is left to GetPage, so this never ends the
// program. For the opening of an index.
void ReadSmallIndexWhole(IndexTree& index);

// Writes the changed pages of `index` back and empties their slots.
void WriteBackIndex(IndexTree& index);

// Empties the slots of `index` without writing anything.
void ForgetIndexPages(const IndexTree& index);

// When page `n` of `index` is buffered, its image; else null. Reads nothing.
const IndexPage* FindBufferedPage(const IndexTree& index, int32_t n);

}  // namespace folix

#endif  // FOLIX_ENGINE_PAGE_BUFFER_H_

// The page buffer: 22 page slots shared by all open indexes.
//
// Pages are read into a slot on demand and stay there until the slot is
// taken for another page, least recently used first (LruOrder), or their
// index is flushed or closed. A changed page is written back only then.
// A page reference (the slot's page image) stays usable until its slot is
// reused, which takes at least 21 further GetPage or NewPage calls for
// other pages.
//
// Pages read from the file are checked before use: an ItemCount outside
// 0..42, a key longer than the key length, a child page outside the file or
// the page itself, or a page mixing leaf and inner entries end on the fatal
// error screen (1006, 1007, 1008, 1011) instead of being used.
#ifndef FOLIX_ENGINE_PAGE_BUFFER_H_
#define FOLIX_ENGINE_PAGE_BUFFER_H_

#include <cstdint>

#include "engine/index_file.h"

namespace folix {

inline constexpr int kPageSlots = 22;

struct PageSlot {
  IndexPage page;               // the page image
  IndexTree* owner;             // the index it belongs to, null when free
  int32_t page_number;          // its record number in the owner's file
  bool dirty;                   // changed since read or written
};

// The slots, numbered 1..22 as PageStack[0..21]; reserved by InitEngine.
extern PageSlot* PageStack;
// Slot numbers (1..22), least recently used first.
extern uint16_t LruOrder[kPageSlots];

// The page `n` of `index` (1 .. TotalRecords-1), read into a slot when not
// buffered, and made the most recently used. A page number outside the file
// is fatal (1008); so is a damaged page.
IndexPage& GetPage(IndexTree& index, int32_t n);

// A new page of `index` in the least recently used slot (written back first
// when dirty): a freed page of the index, else the next record number. A
// chain of freed pages that hands out a page still buffered (in use) is
// stale and dropped; the file grows instead. Its contents are not cleared;
// the caller fills and marks it.
IndexPage& NewPage(IndexTree& index, int32_t& n);

// Marks the page as changed.
void MarkDirty(IndexPage& page);

// Frees the page in its index file (it becomes the head of the freed chain)
// and empties its slot, which keeps its place in LruOrder.
void ReleasePage(IndexPage& page);

// Writes the changed pages of `index` back and empties their slots.
void WriteBackIndex(IndexTree& index);

// Empties the slots of `index` without writing anything.
void ForgetIndexPages(const IndexTree& index);

// When page `n` of `index` is buffered, its image; else null. Reads nothing.
const IndexPage* FindBufferedPage(const IndexTree& index, int32_t n);

}  // namespace folix

#endif  // FOLIX_ENGINE_PAGE_BUFFER_H_

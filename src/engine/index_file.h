// Index files: B-trees of (key, record number) entries in engine files.
//
// An index file is a data file (data_file.h) whose records are pages of
// 42 x (KeyLength + 9) + 5 bytes; the header's RootPage names the root page
// (0 for an empty tree). Every page, leaf or inner, holds up to 42 items in
// ascending key order; a page other than the root holds at least 21. On disk
// a page is packed to its key length:
//
//   0  ItemCount   signed 8-bit, 0..42
//   1  LeftChild   signed 32-bit, the page below item 1, 0 in a leaf
//   5  item i at 5 + (i-1) x (KeyLength + 9):
//        DataRef (4), RightChild (4), key length byte, KeyLength key bytes
//
// In memory every page has the layout for key length 56 (IndexPage, 2735
// bytes); PackPage and UnpackPage convert.
//
// Whether duplicates are allowed is not stored; the opener states it.
#ifndef FOLIX_ENGINE_INDEX_FILE_H_
#define FOLIX_ENGINE_INDEX_FILE_H_

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/data_file.h"

namespace folix {

inline constexpr int MaxKeyLen = 56;
inline constexpr int kPageItems = 42;  // items a page holds
inline constexpr int kMinItems = 21;   // items a page below the root holds at least
// Levels the cursor path holds. A tree of h levels has at least
// 1 + 2 x (22^(h-1) - 1) / 21 pages, so 8 levels cover every tree whose pages
// can be numbered with signed 32-bit record numbers.
inline constexpr int MaxHeight = 8;

#pragma pack(push, 1)
struct IndexItem {
  int32_t DataRef;     // record number in the data file
  int32_t RightChild;  // page with the keys between this item and the next
  uint8_t KeyLen;      // length of the key
  uint8_t Key[MaxKeyLen];
};
struct IndexPage {
  int8_t ItemCount;
  int32_t LeftChild;
  IndexItem Items[kPageItems];  // item i (1-based) is Items[i - 1]
};
#pragma pack(pop)
static_assert(sizeof(IndexItem) == 65);
static_assert(sizeof(IndexPage) == 2735);

// Item i (1..42) of a page.
inline IndexItem& ItemOf(IndexPage& page, int i) { return page.Items[i - 1]; }
inline const IndexItem& ItemOf(const IndexPage& page, int i) { return page.Items[i - 1]; }
// The subtree through item i: LeftChild for i = 0, else the item's RightChild.
inline int32_t ChildOf(const IndexPage& page, int i) {
  return i == 0 ? page.LeftChild : page.Items[i - 1].RightChild;
}
// The key of an item.
inline std::string_view KeyOf(const IndexItem& item) {
  return {reinterpret_cast<const char*>(item.Key), item.KeyLen};
}

// The page size of an index of key length `key_length`.
constexpr uint32_t PageSizeFor(int key_length) { return kPageItems * (key_length + 9) + 5; }

// One level of the cursor path: a page and the item through which the path
// goes (0: through LeftChild).
struct PathLevel {
  int32_t Page = 0;
  int32_t Item = 0;
};
// The position of an index for stepping: Levels[1..Depth], root first;
// Depth 0 means no position. Levels[0] is unused.
struct CursorPath {
  int32_t Depth = 0;
  PathLevel Levels[MaxHeight + 1];
};

// One open index, owned by the caller. Its pages live in the shared page
// buffer while in use, so an IndexTree must stay where it is while open.
struct IndexTree : RecordFile {
  bool AllowDuplicates = false;
  uint8_t KeyLength = 0;
  int32_t Root = 0;  // the live root; RootPage in the header follows on flush
  CursorPath Cursor;
  // At least as many as the page buffer's slots holding a page of this
  // index (page_buffer.h keeps it), so that emptying the slots of an index
  // stops when none is left instead of passing over the whole buffer.
  int32_t BufferedPages = 0;
  // Opened, and its pages not yet asked for: the first GetPage reads a
  // small index whole (ReadSmallIndexWhole), so that an index opened and
  // never walked (a search in record order) costs no read.
  bool WholeReadDue = false;

  IndexTree() = default;
  // Forgets (without writing) any page still buffered for this index.
  ~IndexTree();
};

// Creates (truncating) the index file `name` for keys of `key_length`
// characters: only the header record, Root 0. A refused create, or a key
// length above 56, is fatal (the latter after the file exists).
void CreateIndexFile(IndexTree& index, std::string_view name, int key_length, bool duplicates);

// Opens the existing index file `name`; a small index is read whole into
// the page buffer when the buffer is large (ReadSmallIndexWhole), as its
// first page is asked for. Refused by
// the system: EngineOk false, EngineError the I/O result, nothing shown. A key length above 56
// (1002), a header of another page size (1004) or a file shorter than one
// page (100) are fatal. With `mode.read_only` the file is opened for reading
// only: closing writes nothing back (a change to it is fatal).
void OpenIndexFile(IndexTree& index, std::string_view name, int key_length, bool duplicates,
                   OpenMode mode = {});

// Writes the index's changed pages and header back and closes it; its pages
// leave the page buffer. Does nothing when not open.
void CloseIndexFile(IndexTree& index);

// Writes the index's changed pages and header back and commits the file to
// disk; its pages leave the page buffer, the file stays open.
void FlushIndexFile(IndexTree& index);

// Flushes `data` (when not null) and then each of `indexes` as
// FlushDataFile and FlushIndexFile do, but writes all of them before the
// first commit and starts the writeback of every file to be committed
// first, so that the disk writes them together and the commits do not wait
// one after the other. Files that are not open are skipped.
void FlushFilesTogether(RecordFile* data, std::initializer_list<IndexTree*> indexes);

// Forgets the index without writing anything: its buffered pages are
// dropped, the file is closed and every field is cleared, as if new.
void ForgetIndex(IndexTree& index);

// Converts between the in-memory page (key length 56) and the on-disk page
// for `key_length`, in place. Both are no-ops for key length 56.
void PackPage(IndexPage& page, int key_length);
void UnpackPage(IndexPage& page, int key_length);

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_FILE_H_

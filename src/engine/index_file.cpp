// Index files: create, open, flush and close, and the page packing.
#include "engine/index_file.h"

#include <cstring>
#include <vector>

#include "engine/engine_error.h"
#include "engine/file_steps.h"
#include "engine/page_buffer.h"

namespace folix {

namespace {

constexpr int kItemBytes = sizeof(IndexItem);  // 65, the in-memory item

}  // namespace

void ForgetIndex(IndexTree& index) {
  ForgetIndexPages(index);
  ClearRecordFile(index);
  index.AllowDuplicates = false;
  index.KeyLength = 0;
  index.Root = 0;
  index.Cursor = CursorPath{};
  index.WholeReadDue = false;
}

IndexTree::~IndexTree() { ForgetIndexPages(*this); }

void CreateIndexFile(IndexTree& index, std::string_view name, int key_length, bool duplicates) {
  EnsureEngine();
  ForgetIndex(index);
  const uint32_t page_size = PageSizeFor(key_length < 0 ? 0 : key_length);
  EngineError = static_cast<uint16_t>(BindAndOpen(index, name, page_size, true));
  index.IsOpen = true;
  if (EngineError == 0 && (key_length > MaxKeyLen || key_length < 0)) EngineError = kErrKeyTooLong;
  if (EngineError != 0) FailOpen(index, EngineError);
  index.FirstFree = -1;
  index.FreeCount = 0;
  index.RootPage = 0;
  index.RecordSize = static_cast<uint16_t>(page_size);
  WriteBackHeader(index);
  index.TotalRecords = 1;
  EngineOk = true;
  index.AllowDuplicates = duplicates;
  index.KeyLength = static_cast<uint8_t>(key_length);
}

void OpenIndexFile(IndexTree& index, std::string_view name, int key_length, bool duplicates,
                   OpenMode mode) {
  EnsureEngine();
  ForgetIndex(index);
  const uint32_t page_size = PageSizeFor(key_length < 0 ? 0 : key_length);
  EngineError = static_cast<uint16_t>(BindAndOpen(index, name, page_size, false, mode));
  EngineOk = EngineError == 0;
  if (!EngineOk) return;
  if (key_length > MaxKeyLen || key_length < 0) FailOpen(index, kErrKeyTooLong);
  index.RecordSize = static_cast<uint16_t>(page_size);
  ReadHeader(index);
  if (index.RecordSize != page_size) FailOpen(index, kErrIndexPageSize);
  index.AllowDuplicates = duplicates;
  index.KeyLength = static_cast<uint8_t>(key_length);
  index.Root = index.RootPage;
  index.Cursor.Depth = 0;
  index.IsOpen = true;
  index.WholeReadDue = true;
}

void CloseIndexFile(IndexTree& index) {
  if (!index.IsOpen) return;
  if (index.ReadOnly) ForgetIndexPages(index);
  WriteBackIndex(index);
  CloseDataFile(index);
}

void FlushIndexFile(IndexTree& index) {
  if (!index.IsOpen) return;
  WriteBackIndex(index);
  FlushDataFile(index);
}

void FlushFilesTogether(RecordFile* data, std::initializer_list<IndexTree*> indexes) {
  std::vector<RecordFile*> due;
  const auto write_back = [&due](RecordFile& f) {
    if (!f.IsOpen || f.ReadOnly) return;
    WriteBackHeader(f);
    if (!f.Uncommitted) return;
    StartWriteback(f.file);
    due.push_back(&f);
  };
  if (data != nullptr) write_back(*data);
  for (IndexTree* index : indexes) {
    if (!index->IsOpen) continue;
    WriteBackIndex(*index);
    write_back(*index);
  }
  // Everything is written: what is left of each flush is its commit.
  for (RecordFile* f : due) FlushDataFile(*f);
}

// Moves items 2..42 between the layouts (item 1 is in place in both), each
// by exactly its packed length, so every byte outside the packed items stays
// as it was. For the key lengths of the client database the length is a
// constant and the compiler moves each item inline instead of calling the
// library once per item.
// Moves one item of `kPacked` bytes (8 to 32) as two blocks that overlap in
// the middle, both loaded before either is stored, so `to` and `from` may
// overlap.
template <int kPacked>
inline void MoveItem(uint8_t* to, const uint8_t* from) {
  static_assert(kPacked >= 8 && kPacked <= 32);
  constexpr int kBlock = kPacked > 16 ? 16 : 8;
  struct Block {
    uint8_t bytes[kBlock];
  };
  Block head;
  Block tail;
  std::memcpy(&head, from, kBlock);
  std::memcpy(&tail, from + kPacked - kBlock, kBlock);
  std::memcpy(to, &head, kBlock);
  std::memcpy(to + kPacked - kBlock, &tail, kBlock);
}
template <int kPacked>
void PackItems(uint8_t* base) {
  for (int i = 1; i < kPageItems; ++i) MoveItem<kPacked>(base + i * kPacked, base + i * kItemBytes);
}
template <int kPacked>
void UnpackItems(uint8_t* base) {
  for (int i = kPageItems - 1; i >= 1; --i) MoveItem<kPacked>(base + i * kItemBytes, base + i * kPacked);
}

void PackPage(IndexPage& page, int key_length) {
  if (key_length >= MaxKeyLen) return;
  uint8_t* base = reinterpret_cast<uint8_t*>(&page) + 5;
  if (key_length == 5) return PackItems<5 + 9>(base);
  if (key_length == 8) return PackItems<8 + 9>(base);
  const int packed = key_length + 9;
  for (int i = 1; i < kPageItems; ++i) std::memmove(base + i * packed, base + i * kItemBytes, packed);
}

void UnpackPage(IndexPage& page, int key_length) {
  if (key_length >= MaxKeyLen) return;
  uint8_t* base = reinterpret_cast<uint8_t*>(&page) + 5;
  if (key_length == 5) return UnpackItems<5 + 9>(base);
  if (key_length == 8) return UnpackItems<8 + 9>(base);
  const int packed = key_length + 9;
  for (int i = kPageItems - 1; i >= 1; --i) std::memmove(base + i * kItemBytes, base + i * packed, packed);
}

}  // namespace folix

// Key order, the cursor, and the read operations on an index.
//
// Keys compare byte by byte as unsigned values, a prefix first. With
// duplicates, equal keys are ordered by DataRef. Keys are the caller's
// variables: each operation first cuts the key to the index's KeyLength in
// place (TruncateKey); an operation that delivers an entry puts its key in
// `key` and its record number in `ref`.
//
// EngineOk after the operation tells whether it found or delivered an
// entry. The cursor (IndexTree::Cursor) stands on the entry found or
// delivered; Depth 0 means no position, from which StepNext starts before
// the first entry and StepPrev after the last. Insertion and removal reset
// it. Reading a damaged page is fatal (page_buffer.h); so is a path through
// a page twice (1009) or deeper than MaxHeight (1010).
#ifndef FOLIX_ENGINE_INDEX_SEARCH_H_
#define FOLIX_ENGINE_INDEX_SEARCH_H_

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "engine/index_file.h"

namespace folix {

// -1, 0 or +1: key order, then (with duplicates) record number order.
int CompareKeys(std::string_view key1, std::string_view key2, int32_t ref1, int32_t ref2,
                bool duplicates);

// Cuts `key` to the index's KeyLength.
void TruncateKey(const IndexTree& index, std::string& key);

// The result of searching one page for (key, ref).
struct PageSearch {
  bool found;  // the key equals item `item`
  int item;    // found: the item; else the number of items below the key
};
// Binary search of one page (in-memory layout).
PageSearch SearchPage(const IndexPage& page, std::string_view key, int32_t ref,
                      bool duplicates);

// No position: the next StepNext delivers the first entry, StepPrev the
// last.
void ResetCursor(IndexTree& index);

// Finds the entry with `key`. Without duplicates: EngineOk tells whether it
// exists and ref receives its record number (when not found, ref is
// unchanged and the cursor stands on the greatest smaller entry). With
// duplicates: the first entry with that key (smallest record number), key
// and ref receive it; when there is none, EngineOk is false and key and ref
// hold the next greater entry, if any.
void FindExact(IndexTree& index, int32_t& ref, std::string& key);

// Finds the first entry not below `key`; key and ref receive it. EngineOk
// false and Depth 0 when there is none.
void FindAtLeast(IndexTree& index, int32_t& ref, std::string& key);

// Steps to the next (previous) entry and delivers it. After the last (first)
// entry: EngineOk false and Depth 0, so the next step starts over.
void StepNext(IndexTree& index, int32_t& ref, std::string& key);
void StepPrev(IndexTree& index, int32_t& ref, std::string& key);

// Steps on as StepNext does up to `count` times, appending the record number
// of each entry delivered to `refs`; the items that follow one another on a
// page are taken there without a step each. EngineOk false (Depth 0) when
// the index ended before `count` entries.
void StepNextRefs(IndexTree& index, size_t count, std::vector<int32_t>* refs);

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_SEARCH_H_

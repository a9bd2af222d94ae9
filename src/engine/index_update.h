// Adding entries to and removing them from an index.
//
// InsertKey splits a full page into two of 21 entries and passes the median
// up (a new root above a split root); RemoveKey takes an inner entry's
// predecessor in its place and repairs a page that fell below 21 entries by
// borrowing from a sibling (the right one unless the page is the last child)
// or merging with one of exactly 21, returning the emptied page to the
// index file's freed chain. Pages change in the page buffer only. Both cut
// the caller's key to KeyLength first and end with the cursor reset.
#ifndef FOLIX_ENGINE_INDEX_UPDATE_H_
#define FOLIX_ENGINE_INDEX_UPDATE_H_

#include <cstdint>
#include <string>

#include "engine/index_file.h"

namespace folix {

// Adds (key, ref). EngineOk false, and nothing changed, when the entry
// exists already: without duplicates any entry with this key, with
// duplicates one with this key and this ref. An insertion that would make
// the tree deeper than MaxHeight is refused as fatal (1012) before anything
// changes.
void InsertKey(IndexTree& index, int32_t& ref, std::string& key);

// Removes an entry. Without duplicates the entry with this key, whatever ref
// holds, and ref receives its record number; with duplicates the entry with
// this key and this ref. EngineOk false, and nothing changed, when there is
// no such entry.
void RemoveKey(IndexTree& index, int32_t& ref, std::string& key);

// As RemoveKey, but only the entry of (key, ref): without duplicates the
// entry with this key is removed only when its record number is `ref`, so
// that the key of another record stays. EngineOk false, and nothing
// changed, when there is no such entry.
void RemoveOwnKey(IndexTree& index, int32_t ref, std::string& key);

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_UPDATE_H_

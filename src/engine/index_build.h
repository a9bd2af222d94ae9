// Building a whole index at once from its entries.
//
// Where every entry of an index is known before the first is added (a
// rebuild from the data file, a backup, an import or merge into an empty
// database), collecting them and calling BuildIndex is much cheaper than one
// InsertKey each: the entries are sorted and the pages are written straight
// in key order, each once, in a few large transfers.
//
// The tree built is one the insertion and removal operations keep working
// on: every page but the root holds 21 to 42 items (as full as that allows),
// the root 1 to 42, all leaves at one depth, keys in ascending order, equal
// keys (with duplicates) by ascending record number. Leaves come first in
// the file, then each level above, the root last.
#ifndef FOLIX_ENGINE_INDEX_BUILD_H_
#define FOLIX_ENGINE_INDEX_BUILD_H_

#include <cstdint>
#include <string>
#include <vector>

#include "engine/index_file.h"

namespace folix {

// One entry to add: a key and the record number it leads to.
struct IndexEntry {
  std::string key;
  int32_t ref = 0;
};

// Adds `entries` (in any order; each key cut to KeyLength) to the open index
// `index`. They are sorted by key, equal keys by record number. An entry the
// index cannot take (without duplicates a second entry of a key: the one
// with the lowest record number is added; with duplicates the same key and
// record number twice) is left out and appended to `refused` when it is not
// null, in sorted order. `entries` is left sorted.
//
// When the index holds no entry (Root 0) its new pages are written to the
// file at once, behind the pages it has (freed pages stay on their chain),
// and Root names the new root; the header follows on the next flush or
// close. Otherwise every entry is added with InsertKey, in sorted order. The
// cursor is reset; EngineOk is true afterwards. I/O errors are fatal.
void BuildIndex(IndexTree& index, std::vector<IndexEntry>& entries,
                std::vector<IndexEntry>* refused = nullptr);

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_BUILD_H_

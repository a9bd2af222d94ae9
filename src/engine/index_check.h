// Verification of engine files, reporting findings instead of ending the
// program (for maintenance tools).
//
// The checks read pages through the page buffer's copy when one is buffered
// (it may be newer than the file) and straight from the file otherwise; they
// never change anything, never use the fatal error screen and never touch
// the cursor.
#ifndef FOLIX_ENGINE_INDEX_CHECK_H_
#define FOLIX_ENGINE_INDEX_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_file.h"
#include "engine/index_file.h"

namespace folix {

// The chain of freed records of an open file: every link in 1..TotalRecords-1
// or -1 at the end, no cycle, FreeCount matching its length. Findings are
// appended to `findings`; the records on the chain to `freed` when not null.
void CheckFreeChain(RecordFile& file, std::vector<std::string>& findings,
                    std::vector<int32_t>* freed = nullptr);

inline constexpr size_t kMaxFindings = 50;

// Called for every entry of a sound tree, in order.
using IndexEntryVisitor = std::function<void(std::string_view key, int32_t ref)>;

// Everything about an open index: the free chain as above; every page of the
// tree readable, with an ItemCount in 1..42 (21..42 below the root), keys no
// longer than KeyLength, children inside the file, leaves all at one depth,
// no page reached twice, at most MaxHeight levels; entries in ascending
// order over the whole tree (without duplicates no key twice, with
// duplicates equal keys by ascending record number); and every page of the
// file either in the tree or on the freed chain. Returns the findings (plain
// sentences without the file's name; at most kMaxFindings of them and a
// last one telling how many more there were), empty when all holds. When
// `visit` is given it is called for every entry the walk reaches, in the
// tree's order.
std::vector<std::string> CheckIndex(IndexTree& index, const IndexEntryVisitor& visit = nullptr);

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_CHECK_H_

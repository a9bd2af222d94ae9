// The walk of a list over the records of the current database.
//
// Sorts 0 (name), 1 (RefNo) and 2 (entry date) walk that key's index from
// the first key not below the range's lower bound and end at the first
// record past its upper bound; sort 3 (deleted records) follows the data
// file's chain of freed records from its head, in chain order. The other
// ranges only filter: the caller tests InRange for each record the walk
// delivers.
//
// Each record the walk delivers is read into CurrentRecord, its number into
// CurrentRecNo. The records of the next entries are read ahead, in runs of
// nearby records (record_window.h); the walk must not change the database.
// Requires the current database open.
#ifndef FOLIX_LISTS_LIST_WALK_H_
#define FOLIX_LISTS_LIST_WALK_H_

#include <cstdint>

#include "store/client_record.h"
#include "store/database_survey.h"

namespace folix {

// When set, the walks by name, RefNo and entry date take their entries
// from this survey of the data file instead of the indexes (a reader whose
// indexes are not known to be sound); the order is the one a rebuild would
// give them. Null by default and after ResetListWalkState.
extern const DataSurvey* ListWalkSurvey;

// Steps of SeekInRange.
inline constexpr int kSeekFirst = 1;
inline constexpr int kSeekNext = 2;

// Positions on the first (kSeekFirst) or next (kSeekNext) record of the
// walk of `sort` (0..3). EngineOk tells whether there is one: false at the
// end of the index or the chain, and at the first record past the upper
// bound of the sort key's range. An index entry for a record outside the
// data file is passed over; a chain link outside the file, or one that
// comes back to a record already visited, ends the chain.
void SeekInRange(uint8_t sort, int step);

// Whether `record` lies in the range of key `key` (0 name, 1 RefNo, 2 entry
// date; any other key: true). Texts compare character by character: a
// name's first characters against bounds of their length (so SMITHSON is
// within the upper bound SMITH), a blank upper bound of the name or date
// lets everything through above, a blank lower date bound everything below.
bool InRange(const ClientRecord& record, int key);

// Start values: no survey, no walk under way.
void ResetListWalkState();

}  // namespace folix

#endif  // FOLIX_LISTS_LIST_WALK_H_

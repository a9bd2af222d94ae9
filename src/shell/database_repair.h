// Repairing on open what a run that did not end in order left stale.
#ifndef FOLIX_SHELL_DATABASE_REPAIR_H_
#define FOLIX_SHELL_DATABASE_REPAIR_H_

namespace folix {

// The notice shown after a repair.
inline constexpr char kRepairedNotice[] =
    "Database was not closed properly, it has been repaired!";

// Checks the current database, whose data file has just been opened,
// against its data file: when the free chain of its header does not describe
// the freed records, the chain is repaired; when an index is not sound or
// does not hold exactly the keys of the records in use, all three indexes
// are rebuilt (RebuildIndexes). With `indexes_missing` (an index file could
// not be opened) they are rebuilt without checking. After a repair or a
// rebuild the four files are flushed at once; a repair is told with the
// notice above. Cost: one read of the data file in large blocks and one walk
// of each index.
void RepairStaleDatabase(bool indexes_missing);

}  // namespace folix

#endif  // FOLIX_SHELL_DATABASE_REPAIR_H_

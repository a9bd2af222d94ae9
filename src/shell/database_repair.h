// Opening the current database, repairing on the way what a run that did
// not end in order left stale, and telling the user.
#ifndef FOLIX_SHELL_DATABASE_REPAIR_H_
#define FOLIX_SHELL_DATABASE_REPAIR_H_

#include <string_view>

#include "store/database_files.h"

namespace folix {

// The notice shown after a repair.
inline constexpr char kRepairedNotice[] =
    "Database was not closed properly, it has been repaired!";

// Opens database `base` as the current database by OpenAndRepair
// (store/open_and_repair.h): an index file that cannot be opened is named on
// the message line ("OPR", "OPD", "OPN"); a rebuild of the indexes runs on
// the rebuild screen (RebuildIndexes) and the background is painted again
// after it; a stale chain or stale indexes are told with the notice above,
// after the four files were flushed. False, with nothing shown, when the
// data file cannot be opened. Cost: one read of the data file in large
// blocks and one walk of each index.
// `outcome`, when given, gets what opening the data file found.
bool OpenAndRepairCurrent(std::string_view base, OpenOutcome* outcome = nullptr);

}  // namespace folix

#endif  // FOLIX_SHELL_DATABASE_REPAIR_H_

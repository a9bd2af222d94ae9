// Opening a database for work, repairing on the way what a run that did
// not end in order left stale: the one policy that FOLIX and folixdb share.
//
//   1. The four files are opened. A data file that cannot be opened ends it
//      (status kIoError with the system's code, nothing open). When the
//      mark of a close in order names the four files as they stand
//      (close_mark.h), they are sound and steps 2 to 5 are left out. Either
//      way the open drops the mark before anything is written, and the
//      writer's sound session begins (database_files.h), so that its close
//      in order leaves the mark again.
//   2. Each index file that cannot be opened (or is no index of this
//      database) is told to the listener, in the order RefNo, date, name.
//   3. The data file is surveyed in large blocks and repaired where it must
//      be: what was never written at its end (a partial record, records of
//      zero bytes) is cut off, a root page in its header cleared, and a
//      chain of freed records that does not describe the freed records (the
//      never-written records inside the file among them) is repaired.
//   4. The three indexes are rebuilt from the data file when one could not
//      be opened, or else when one is not sound or does not hold exactly
//      the keys of the clients in use (stale).
//   5. After a repair or a rebuild the four files are flushed at once.
//
// The listener hears of each step as it happens, so that a screen can tell
// the user in the right order and a command-line tool can print notes; the
// rebuild itself is the listener's (FOLIX shows its rebuild screen).
#ifndef FOLIX_STORE_OPEN_AND_REPAIR_H_
#define FOLIX_STORE_OPEN_AND_REPAIR_H_

#include <string_view>

#include "store/database_files.h"
#include "store/database_survey.h"
#include "store/sort_order.h"
#include "store/store_status.h"

namespace folix {

class RepairListener {
 public:
  virtual ~RepairListener() = default;
  // The index of `order` (kRefNo, kDate, kName) could not be opened.
  virtual void IndexNotOpened(SortOrder order) {}
  // The data file's tail was cut, its root page cleared or records never
  // written were freed, as `done` tells (step 3).
  virtual void DataFileRepaired(const DataRepairs& done) {}
  // The chain of freed records was stale and has been repaired.
  virtual void FreeChainRepaired() {}
  // Builds the three indexes of `files` again from the data file: they
  // could not all be opened (`stale` false) or did not match it (`stale`
  // true). The default runs RebuildIndexFiles.
  virtual StoreStatus RebuildIndexes(const DatabaseFiles& files, std::string_view base,
                                     bool stale);
};

struct RepairReport {
  OpenOutcome opened;               // what step 1 found
  bool closed_in_order = false;     // the mark held: nothing surveyed
  DataRepairs data_repairs;         // what step 3 did
  bool free_chain_repaired = false; // the chain among them
  bool indexes_stale = false;       // rebuilt because they did not match
  bool indexes_rebuilt = false;     // rebuilt for either reason
  StoreStatus status;               // kDone: the database is open for work

  // True when the database had been left stale by a run that did not end
  // in order (the chain or the indexes did not match the data file).
  bool Repaired() const { return data_repairs.Any() || indexes_stale; }
};

// Opens database `base` in `files` as described above. On any status but
// kDone the four files are closed.
RepairReport OpenAndRepair(const DatabaseFiles& files, std::string_view base,
                           RepairListener& listener);

// What a reader may trust of a database it opened for reading (it never
// repairs, so it never writes and never needs room on the disk).
struct ReadingCheck {
  bool closed_in_order = false;  // the mark held: nothing surveyed
  bool indexes_sound = false;    // the index orders may be walked
  // When they may not: the survey of the data file, whose entries give the
  // clients in the order a rebuild would give their indexes.
  DataSurvey survey;
};

// The same test as OpenAndRepair's, for the four files of `base` open for
// reading in `files` (`opened` what the open found): the indexes are sound
// when the mark holds, or else when the data file needs no repair and all
// three indexes hold exactly its keys. With `writer_open` (a writer holds
// the database, its changed pages still in its memory) they are not, and
// the data file as it stands is surveyed.
ReadingCheck CheckForReading(const DatabaseFiles& files, std::string_view base,
                             const OpenOutcome& opened, bool writer_open);

}  // namespace folix

#endif  // FOLIX_STORE_OPEN_AND_REPAIR_H_

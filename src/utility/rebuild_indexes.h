// Rebuilding the index files of the current database, with its screen.
#ifndef FOLIX_UTILITY_REBUILD_INDEXES_H_
#define FOLIX_UTILITY_REBUILD_INDEXES_H_

namespace folix {

// Throws away the three index files of the current database (open data
// file required) and builds them again from its data file, on a cleared
// screen headed "Rebuilding Client Index Files". An empty database shows
// "EMT" (the empty indexes are still created). Every record left out
// because an earlier record has its RefNo is shown with "DRN" and listed as
// one line; after the list comes "The above records were not inserted into
// the index files due to duplicate" and the prompt "Reference numbers, press
// any key to continue... ". Counts as a change (NoteChange) and ends with
// the notice "Index files successfully created!". CurrentRecord is the same
// afterwards; CurrentRecNo is the last record number of the file.
// Reading the data file shows "Indexing record N of M, press ESC to
// stop... " every thousand records (input/work_progress.h); Esc stops it
// before an index file is touched, with the notice "Rebuild stopped, the
// old index files are kept!" and no change. The rebuild that repairs a
// database on opening (`stoppable` false) cannot be stopped: it shows
// "Indexing record N of M... ", reads no key and leaves the keys typed
// ahead for the screens after it.
void RebuildIndexes(bool stoppable = true);

}  // namespace folix

#endif  // FOLIX_UTILITY_REBUILD_INDEXES_H_

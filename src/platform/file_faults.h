// Faults injected into the file services, so that tests can meet a full
// disk or a rename that fails part way, where the real file system offers
// no such moment on demand.
//
// With every budget at -1 (the start value) the file services behave
// normally. A budget of 0 or more is used up by the calls it names; once
// it is spent, those calls fail as the real fault would: every record
// write, and every write to a text file on disk, that would pass the disk
// space left writes nothing and gives 101 (a full disk); the one rename after the budget gives 5 (access denied) and
// changes nothing, and the budget is off again (-1) after it.
#ifndef FOLIX_PLATFORM_FILE_FAULTS_H_
#define FOLIX_PLATFORM_FILE_FAULTS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

struct FileFaults {
  int64_t disk_space_left = -1;  // bytes that record writes may still write
  int renames_left = -1;         // renames that succeed before one fails
  std::string only_base;         // when set, the faults touch only the files
                                 // of this base name (any case, any
                                 // extension); every file when empty
};
extern FileFaults InjectedFileFaults;

// True when a write of `bytes` to the file `name` fits the disk
// space left (and takes it); false when the injected full disk refuses it.
bool TakeDiskSpace(int64_t bytes, std::string_view name);

// True when renaming the file `name` may go ahead (and counts it); false
// when the injected fault refuses it.
bool TakeRename(std::string_view name);

// Every budget back to -1: no faults (for tests).
void ResetFileFaults();

}  // namespace folix

#endif  // FOLIX_PLATFORM_FILE_FAULTS_H_

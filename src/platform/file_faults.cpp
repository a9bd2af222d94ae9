// The injected file faults and their budgets.
#include "platform/file_faults.h"

#include "base/state_reset.h"

namespace folix {

FileFaults InjectedFileFaults;

namespace {
const bool registered = RegisterStateReset(ResetFileFaults);
}  // namespace

bool TakeDiskSpace(int64_t bytes) {
  int64_t& left = InjectedFileFaults.disk_space_left;
  if (left < 0) return true;
  if (bytes > left) {
    left = 0;
    return false;
  }
  left -= bytes;
  return true;
}

bool TakeRename() {
  int& left = InjectedFileFaults.renames_left;
  if (left < 0) return true;
  if (left == 0) {
    left = -1;
    return false;
  }
  --left;
  return true;
}

void ResetFileFaults() { InjectedFileFaults = FileFaults{}; }

}  // namespace folix

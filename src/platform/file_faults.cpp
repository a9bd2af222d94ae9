// The injected file faults and their budgets.
#include "platform/file_faults.h"

#include "base/state_reset.h"
#include "platform/dos_names.h"

namespace folix {

FileFaults InjectedFileFaults;

namespace {

const bool registered = RegisterStateReset(ResetFileFaults);

// True when the faults touch the file `name` (a path or a bare name).
bool Affects(std::string_view name) {
  const std::string& base = InjectedFileFaults.only_base;
  if (base.empty()) return true;
  const size_t slash = name.rfind('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return SameDosName(name.substr(0, name.rfind('.')), base);
}

}  // namespace

bool TakeDiskSpace(int64_t bytes, std::string_view name) {
  int64_t& left = InjectedFileFaults.disk_space_left;
  if (left < 0 || !Affects(name)) return true;
  if (bytes > left) {
    left = 0;
    return false;
  }
  left -= bytes;
  return true;
}

bool TakeRename(std::string_view name) {
  int& left = InjectedFileFaults.renames_left;
  if (left < 0 || !Affects(name)) return true;
  if (left == 0) {
    left = -1;
    return false;
  }
  --left;
  return true;
}

void ResetFileFaults() { InjectedFileFaults = FileFaults{}; }

}  // namespace folix

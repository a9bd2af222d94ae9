// State of the utility functions and its start values.
#include "utility/utility_state.h"

#include "base/state_reset.h"

namespace folix {

uint8_t UtilityMenuEntry;
std::string DosCommand;
std::string BackupName;
ClientRecord SearchRecord;
int32_t LastSearchPos;

namespace {
const bool started = StartState(ResetUtilityState);  // the start values
}  // namespace

void ResetUtilityState() {
  UtilityMenuEntry = 1;
  DosCommand.assign(20, ' ');
  BackupName.assign(8, ' ');
  SearchRecord = ClientRecord{};
  SearchRecord.SetLink(0);
  BlankRecord(&SearchRecord);
  LastSearchPos = 0;
}

}  // namespace folix

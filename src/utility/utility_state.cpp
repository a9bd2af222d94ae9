// State of the utility functions and its start values.
#include "utility/utility_state.h"

#include "base/state_reset.h"

namespace folix {

namespace {
const bool registered = RegisterStateReset(ResetUtilityState);
}  // namespace

uint8_t UtilityMenuEntry = 1;
std::string DosCommand(20, ' ');
std::string BackupName(8, ' ');
ClientRecord SearchRecord{};
int32_t LastSearchPos = 0;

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

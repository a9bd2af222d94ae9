// The list settings and their start values.
#include "listing/list_settings.h"

#include "base/state_reset.h"

namespace folix {

namespace {
// Keeps the list settings as plain globals, each with its start value at the definition and again
// in ResetListSettingsState. That function is registered during static initialisation. A start
// value changed in one of the two places has to be changed in the other as well.
const bool registered = RegisterStateReset(ResetListSettingsState);
}  // namespace

uint8_t SortField = kSortByName;
uint8_t OutputFormat = kFormatLine;
uint8_t OutputDevice = kDeviceScreen;
std::string OutputFileName = "DEFAULT.LST";
std::string MinName, MaxName;
bool NameRangeAll = true;
std::string MinRefNo = "    1", MaxRefNo = "65535";
std::string MinDate = "        ", MaxDate = "        ";
// Goes with the two blank dates above; the flag is stored, not worked out from them.
bool DateRangeAny = true;
bool ListAborted = false;
bool AllowDeleted = false;
bool ShowRangeHint = false;
uint8_t PickerExitKey = ' ';
std::string ShownFileName;
char SelectedParameter = ' ';
char LastFileChoice = 'O';

void ResetListSettingsState() {
  SortField = kSortByName;
  OutputFormat = kFormatLine;
  OutputDevice = kDeviceScreen;
  OutputFileName = "DEFAULT.LST";
  MinName.clear();
  MaxName.clear();
  NameRangeAll = true;
  MinRefNo = "    1";
  MaxRefNo = "65535";
  // Eight blanks, the same width as the literal at the definition.
  MinDate = std::string(8, ' ');
  MaxDate = std::string(8, ' ');
  DateRangeAny = true;
  ListAborted = false;
  AllowDeleted = false;
  ShowRangeHint = false;
  PickerExitKey = ' ';
  ShownFileName.clear();
  SelectedParameter = ' ';
  LastFileChoice = 'O';
}

}  // namespace folix

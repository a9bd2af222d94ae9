// The list settings and their start values.
#include "lists/list_settings.h"

#include "base/state_reset.h"

namespace folix {

// Their start values are ResetListSettingsState's.
uint8_t SortField;
uint8_t OutputFormat;
uint8_t OutputDevice;
std::string OutputFileName;
std::string CompanyName;
std::string MinName, MaxName;
bool NameRangeAll;
std::string MinRefNo, MaxRefNo;
std::string MinDate, MaxDate;
bool DateRangeAny;
bool ListAborted;
bool AllowDeleted;
bool ShowRangeHint;
uint8_t PickerExitKey;
std::string ShownFileName;
char SelectedParameter;
char LastFileChoice;

namespace {
// Stands below the settings because statics of one source file are initialised in order of
// definition: the strings exist before StartState receives the reset function.
const bool started = StartState(ResetListSettingsState);
}  // namespace

void ResetListSettingsState() {
  SortField = kSortByName;
  OutputFormat = kFormatLine;
  OutputDevice = kDeviceScreen;
  OutputFileName = "DEFAULT.LST";
  CompanyName.clear();
  MinName.clear();
  MaxName.clear();
  // Held apart from the bounds, so it must be set along with them; while true, the name bounds are
  // not consulted.
  NameRangeAll = true;
  // Right-aligned because RefNos compare as text: "    9" sorts before "   10", as a blank
  // precedes '1'.
  MinRefNo = "    1";
  MaxRefNo = "65535";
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

// The list parameter screen.
#include "listing/list_parameters.h"

#include <string>

#include "base/dates.h"
#include "input/field_editor.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "input/printer_state.h"
#include "store/output_file.h"
#include "listing/list_format_dialog.h"
#include "listing/list_output.h"
#include "listing/list_run.h"
#include "lists/list_settings.h"
#include "listing/option_picker.h"
#include "listing/range_dialogs.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/keyboard.h"

namespace folix {

ListScreenHook StatusLineHook = nullptr;

namespace {

// Writes one line of the range summary at (8, row), the line cleared first.
void SummaryLine(int row, const std::string& text) {
  GotoXY(8, row);
  ClrEol();
  WriteText(text);
}

void DrawRangeSummary() {
  SummaryLine(6, NameRangeAll ? "Name  Range: All" : "Name  Range: " + MinName + " to " + MaxName);
  SummaryLine(7, "RefNo Range: " + FormatRefNo(MinRefNo) + " to " + FormatRefNo(MaxRefNo));
  SummaryLine(8, DateRangeAny ? "Date  Range: Any"
                              : "Date  Range: " + DisplayDate(MinDate, DateFormat) + " to " +
                                    DisplayDate(MaxDate, DateFormat));
}

// The prompt: status line, summary, help line and the key that selects a
// parameter. False after Esc.
bool PromptForParameter() {
  if (StatusLineHook != nullptr) StatusLineHook();
  DrawRangeSummary();
  ShowHelpLine("Press ENTER to start list, ESC to exit list");
  GotoXY(1, 3);
  ClrEol();
  WriteText("To change a list parameter, type the corresponding number or use arrow keys: ");
  const uint8_t key = ReadKeyShown();
  SelectedParameter = static_cast<char>(key);
  if (key == keys::kEsc) {
    ListAborted = true;
    return false;
  }
  if (key == keys::kExtended) SelectedParameter = ReadKey() == keys::kDown ? '0' : ' ';
  return true;
}

// Runs the range dialog of `sort`.
void SetRangeOf(uint8_t sort) {
  ShowHelpLine("Press F1 to use these values, ESC to exit");
  if (sort == kSortByName) SetNameRange();
  if (sort == kSortByRefNo) SetRefNoRange();
  if (sort == kSortByDate) SetDateRange();
}

void SortParameter() {
  SortField = OptionPicker(3, 5, SortField, "0 - Sort field:                 ", kPickSort);
  if (PickerExitKey != keys::kEnter || SortField == kSortDeleted) return;
  SetRangeOf(SortField);
  DisplayOnly = true;
  OptionPicker(3, 5, SortField, "0 - Sort field:                 ", kPickSort);
}

// False when the list screen returns (the format definition ran).
bool FormatParameter() {
  OutputFormat = OptionPicker(3, 10, OutputFormat, "1 - Output format:              ", kPickFormat);
  if (OutputFormat == kFormatLabel1 || OutputFormat == kFormatLabel2) PrinterReady = false;
  if (PickerExitKey == keys::kEnter && OutputFormat == kFormatDefined) {
    DefineListFormats();
    return false;
  }
  return true;
}

// The output file name box. A name of one of the program's own files
// (store/output_file.h) is refused with "LDB" and asked again; Esc after that
// puts the name from before back. False after Esc.
bool AskOutputFileName() {
  const std::string before = OutputFileName;
  ClearBoxHeader();
  MenuColors = false;
  DrawBox(17, 16, 63, 17, kDoubleLine, false);
  do {
    EscPressed = false;
    MustEnter = true;
    ClearOnType = true;
    EditField(18, 15, "Please enter output filename: ", kListFileMask, OutputFileName);
    MustEnter = false;
    if (!EscPressed && !ErrorShown && IsKeptFile(OutputFileName)) ShowCodedMessage("LDB");
  } while (ErrorShown && !EscPressed);
  CloseBox();
  if (EscPressed) {
    EscPressed = false;
    if (IsKeptFile(OutputFileName)) OutputFileName = before;
    return false;
  }
  ShownFileName = OutputFileName;
  return true;
}

// False when the list screen returns (Esc in the file name box).
bool DeviceParameter() {
  ShownFileName = OutputFileName;
  OutputDevice = OptionPicker(3, 12, OutputDevice, "2 - Output device:              ", kPickDevice);
  if (PickerExitKey != keys::kEnter || OutputDevice != kDeviceFile) return true;
  if (!AskOutputFileName()) return false;
  DisplayOnly = true;
  OptionPicker(3, 12, OutputDevice, "2 - Output device:              ", kPickDevice);
  return true;
}

}  // namespace

void ListParameters() {
  DisplayOnly = true;
  ListAborted = false;
  ClrScr();
  SelectedParameter = ' ';
  AllowDeleted = SortField == kSortDeleted;
  ShowRangeHint = true;
  while (SelectedParameter != keys::kEnter) {
    const bool selected = SelectedParameter == '0' || SelectedParameter == '1' || SelectedParameter == '2';
    if (!DisplayOnly && !selected && !PromptForParameter()) {
      DisplayOnly = false;
      return;
    }
    if (SelectedParameter == '0' || DisplayOnly) SortParameter();
    if (SelectedParameter == '1' || DisplayOnly) {
      if (!FormatParameter()) {
        DisplayOnly = false;
        return;
      }
    }
    if (SelectedParameter == '2' || DisplayOnly) {
      if (!DeviceParameter()) {
        DisplayOnly = false;
        return;
      }
    }
    DisplayOnly = false;
  }
  RunList(DestinationOf(OutputDevice));
  ListAborted = false;
}

void RunListParameters() {
  do {
    ListParameters();
  } while (!ListAborted);
}

}  // namespace folix

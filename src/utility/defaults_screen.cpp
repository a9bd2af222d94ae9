// The defaults screen.
#include "utility/defaults_screen.h"

#include <string>

#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "listing/option_picker.h"
#include "records/entry_form.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "base/strings.h"
#include "platform/video.h"
#include "utility/defaults.h"

namespace folix {

namespace {

// The column of every label, and the column where values and pickers start
// (labels are 32 characters wide).
constexpr int kLabelCol = 3;
constexpr int kFileNameCol = 43;

// The screen row of setting `digit` ('0'..'9'): 4, 6, ..., 22.
int RowOf(char digit) { return 4 + 2 * (digit - '0'); }

// Moves SelectedParameter after a text field or the list file name as the
// editor reports: Up to the setting before, Down to the one after, anything
// else to the prompt.
void MoveAfterField() {
  if (UpPressed) {
    --SelectedParameter;
  } else if (DownPressed) {
    ++SelectedParameter;
  } else {
    SelectedParameter = ' ';
  }
}

// Edits one text or number value with the field editor: its help line first
// (unless only drawing), Esc cleared, ClearOnType set.
void EditSetting(char digit, const char* label, std::string_view mask, bool must_enter,
                 const char* help, std::string& value) {
  if (!DisplayOnly) ShowHelpLine(help);
  EscPressed = false;
  ClearOnType = true;
  MustEnter = must_enter;
  EditField(kLabelCol, RowOf(digit), label, mask, value);
  MoveAfterField();
}

// Sets a short string setting to `text` with zero bytes behind it, so that
// a saved file holds no leftovers of an older, longer value.
template <size_t N>
void SetSetting(ShortString<N>& setting, std::string_view text) {
  setting = ShortString<N>{};
  setting.Set(text);
}

// A short string setting edited with `mask`.
template <size_t N>
void EditText(char digit, const char* label, std::string_view mask, const char* help,
              ShortString<N>& setting) {
  std::string value = setting.Text();
  EditSetting(digit, label, mask, false, help, value);
  if (value != setting.View()) SetSetting(setting, value);
}

// The longest delay the screen takes: a message that stays longer, with the
// keys typed meanwhile dropped, would look like a program that hangs.
constexpr int32_t kMaxDelayMs = 10000;

// A delay in milliseconds, typed as up to 5 digits. One above kMaxDelayMs
// is refused with a message and asked for again (also after F1, which
// would otherwise take it with the rest of the screen).
uint16_t EditDelay(char digit, const char* label, const char* help, uint16_t ms) {
  const bool drawing = DisplayOnly;
  for (;;) {
    std::string value = IntToStrRight(ms, 5);
    EditSetting(digit, label, "RNNNN", true, help, value);
    const int32_t typed = StrToNumber(value);
    if (typed < 0) return 0;
    if (drawing || EscPressed || typed <= kMaxDelayMs) return static_cast<uint16_t>(typed);
    ShowNotice(std::string(kErrorPrefix) + "A delay cannot be longer than 10000 ms!", kAlignCentre,
               true, ErrorDelay);
    DisplayOnly = false;
  }
}

// A choice setting with the option picker of `kind`.
void PickChoice(char digit, const char* label, int kind, uint8_t& setting) {
  setting = OptionPicker(kLabelCol, RowOf(digit), setting, label, kind);
}

// Setting 8: the device picker, then, when the file was chosen with Enter,
// the list file name beside it.
void EditDevice(DefaultsRecord& work) {
  ShownFileName = work.ListFile.Text();
  const char digit = '8';
  work.OutputDeviceCode = OptionPicker(kLabelCol, RowOf(digit), work.OutputDeviceCode,
                                       "8 - List output device:         ", kPickDevice);
  if (work.OutputDeviceCode != kDeviceFile || PickerExitKey != keys::kEnter || DisplayOnly) {
    return;
  }
  std::string name = work.ListFile.Text();
  EscPressed = false;
  ClearOnType = true;
  MustEnter = true;
  EditField(kFileNameCol, RowOf(digit), "", "FFFFFFFF.FFF", name);
  if (name != work.ListFile.View()) SetSetting(work.ListFile, name);
  GotoXY(kFileNameCol, RowOf(digit));
  ClrEol();
  WriteText(work.ListFile.View());
  if (UpPressed) {
    SelectedParameter = digit;
  } else if (DownPressed) {
    SelectedParameter = '9';
  } else {
    SelectedParameter = ' ';
  }
}

// One pass over the ten settings: each is drawn when DisplayOnly is set,
// and drawn and edited when it is the selected one. Down moves on to the
// next setting within the pass.
void FieldsPass(DefaultsRecord& work) {
  auto on = [](char digit) { return DisplayOnly || SelectedParameter == digit; };
  if (on('0')) {
    EditText('0', "0 - Company name:               ", std::string(45, 'C'),
             "Your company name to be displayed at the top of the screen", work.Company);
  }
  if (on('1')) {
    EditText('1', "1 - Database name:              ", "FFFFFFFF",
             "Default database name to start FOLIX", work.Database);
  }
  if (on('2')) {
    work.SetErrorDelayMs(EditDelay('2', "2 - Error message delay time:   ",
                                   "Error message delay time in milliseconds",
                                   work.ErrorDelayMs()));
  }
  if (on('3')) {
    work.SetNoticeDelayMs(EditDelay(
        '3', "3 - Message delay time:         ",
        "Insert, Modify, Delete and misc. message delay time in milliseconds",
        work.NoticeDelayMs()));
  }
  if (on('4')) PickChoice('4', "4 - Date format:                ", kPickDateFormat, work.DateFormatCode);
  if (on('5')) PickChoice('5', "5 - Sort field:                 ", kPickSort, work.SortFieldCode);
  if (on('6')) PickChoice('6', "6 - Display RefNo with leading: ", kPickRefNoFill, work.RefNoFill);
  if (on('7')) {
    PickChoice('7', "7 - List output format:         ", kPickFormat, work.OutputFormatCode);
  }
  if (on('8')) EditDevice(work);
  if (on('9')) {
    EditText('9', "9 - Execute DOS command:        ", std::string(20, 'C'),
             "DOS command to execute for Utility Menu selection 8, blank = go to DOS",
             work.DosCommand);
  }
}

// True for the digits that choose a setting.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The prompt: reads the key that chooses a setting into SelectedParameter.
// False when the user pressed Esc.
bool Prompt() {
  ShowHelpLine("Press ENTER when done, ESC to exit");
  GotoXY(1, 2);
  ClrEol();
  WriteText("To change a parameter, type the corresponding number or use arrow keys: ");
  const uint8_t key = ReadKeyShown();
  if (key == keys::kEsc) return false;
  SelectedParameter = static_cast<char>(key);
  if (key == keys::kExtended) SelectedParameter = ReadKey() == keys::kDown ? '0' : ' ';
  return true;
}

// Flashes `text` centred in the error colour, without a bell, for the
// working copy's error message delay.
void Flash(const DefaultsRecord& work, std::string_view text) {
  ShowNotice(text, kAlignCentre, false, work.ErrorDelayMs());
}

// Makes `work` the defaults of the run.
void UseDefaults(const DefaultsRecord& work) {
  Defaults = work;
  ApplyDefaults();
}

// The closing question; returns its answer: 'S' (saved), 'U', 'C' or Esc.
// A save that fails is shown and the question asked again.
uint8_t AskSaveUseCancel(DefaultsRecord& work) {
  for (;;) {
    ShowHelpLine("(S)ave changes, (U)se for this session, (C)ancel or ESC to exit: ");
    uint8_t key = ReadKeyShown();
    if (key == keys::kExtended) {
      ReadKey();  // an extended key is no answer; drop its scan code
      continue;
    }
    key = UpperCaseChar(key);
    if (key == 'S') {
      if (WriteDefaultsFile(work)) {
        UseDefaults(work);
        Flash(work, "New defaults saved!");
        return key;
      }
      ShowNotice(std::string(kErrorPrefix) + "Cannot write Folix.def, defaults not saved!",
                 kAlignCentre, true, work.ErrorDelayMs());
    } else if (key == 'U') {
      UseDefaults(work);
      Flash(work, "New defaults set for this session only!");
      return key;
    } else if (key == 'C' || key == keys::kEsc) {
      return key;
    }
  }
}

}  // namespace

void DefaultsScreen() {
  ClearWorkWindow();
  DefaultsRecord work = Defaults;
  SelectedParameter = ' ';
  DisplayOnly = true;
  AllowDeleted = false;
  ShowRangeHint = false;
  for (;;) {
    if (!DisplayOnly && !IsDigit(SelectedParameter) && !Prompt()) break;
    const bool drawing = DisplayOnly;
    FieldsPass(work);
    if (SelectedParameter != keys::kEnter || drawing) {
      DisplayOnly = false;
      continue;
    }
    const uint8_t answer = AskSaveUseCancel(work);
    if (answer != 'C') break;
    work = Defaults;
    DisplayOnly = true;
    Flash(work, "New defaults cancelled!");
  }
  DisplayOnly = false;
  ShowHelpLine("");
}

}  // namespace folix

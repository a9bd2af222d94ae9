// The list settings: how records are listed, and the browse order.
//
// Program-wide state, set at start-up from the program defaults and kept for
// the whole run. `SortField` is also the order in which the scan screen
// browses and the "Sort=" of the status line. The list parameter screen, the
// option picker and the range dialogs change these; the list run reads them.
#ifndef FOLIX_LISTS_LIST_SETTINGS_H_
#define FOLIX_LISTS_LIST_SETTINGS_H_

#include <cstdint>
#include <string>

namespace folix {

// Values of `SortField`: the index a list walks and the scan screen browses.
inline constexpr uint8_t kSortByName = 0;
inline constexpr uint8_t kSortByRefNo = 1;
inline constexpr uint8_t kSortByDate = 2;
inline constexpr uint8_t kSortDeleted = 3;  // deleted records, no index

// Values of `OutputFormat`.
inline constexpr uint8_t kFormatLine = 0;
inline constexpr uint8_t kFormatLabel1 = 1;  // one-inch labels
inline constexpr uint8_t kFormatLabel2 = 2;  // one-and-a-half-inch labels
inline constexpr uint8_t kFormatDefined = 3; // the user-defined format

// Values of `OutputDevice`.
inline constexpr uint8_t kDeviceScreen = 0;
inline constexpr uint8_t kDevicePrinter = 1;
inline constexpr uint8_t kDeviceFile = 2;

extern uint8_t SortField;          // 0..3
extern uint8_t OutputFormat;       // 0..3
extern uint8_t OutputDevice;       // 0..2
extern std::string OutputFileName; // a DOS file name, up to 12 characters
// The company name of the defaults (up to 45 characters): the top line
// shows it, and every page of a printed list carries it in its footer.
extern std::string CompanyName;

// The three ranges. Name bounds are upper-case prefixes of up to 5
// characters; RefNo bounds are RefNo texts as stored (right-aligned in 5);
// date bounds are stored dates (YYYYMMDD) or 8 blanks.
extern std::string MinName, MaxName;
extern bool NameRangeAll;  // both name bounds empty
extern std::string MinRefNo, MaxRefNo;
extern std::string MinDate, MaxDate;
extern bool DateRangeAny;  // both date bounds blank

// Set when the user leaves the list parameter screen (or the paging pause of
// a list run) with Esc.
extern bool ListAborted;

// Option picker switches: the sort picker offers "Deleted", and adds the
// range hint to the message line.
extern bool AllowDeleted;
extern bool ShowRangeHint;
// The key that ended the last picker run: Enter or Esc, 0 when an arrow key
// ended it, a blank in display-only mode.
extern uint8_t PickerExitKey;
// The file name the device picker shows next to "File   " (12 characters).
extern std::string ShownFileName;
// The parameter being worked on, as a character ('0', '1', ...) or a blank.
extern char SelectedParameter;

// The last answer to the existing-output-file question: 'O' (overwrite) or
// 'A' (append).
extern char LastFileChoice;

// Puts every setting above to its start value before the defaults apply:
// sort by name, line format, screen, "DEFAULT.LST", all ranges open ("    1"
// to "65535", blank dates, empty names), 'O'.
void ResetListSettingsState();

}  // namespace folix

#endif  // FOLIX_LISTS_LIST_SETTINGS_H_

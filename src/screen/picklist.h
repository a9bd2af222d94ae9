// Pick lists (every menu of the program) and the database file picker.
//
// A menu is built by appending item texts with AddPickItem and then calling
// PickList, which shows them in a box with a selection bar. An item's hot
// digit is the last digit before its first capital letter, its hot letter
// that first capital; typing either picks the item at once. Lists of more
// than 19 items (only file lists) page by the box height.
//
//   BoxHeader = "Main Menu";             // boxes.h
//   AddPickItem("1 - Add records"); ...
//   PickRedraw = true;
//   char choice = PickList(8, 9, 72, 15, kSolidBox, true, entry, PickRedraw);
//   CloseBox();
//   if (!PickEscaped) ... act on choice (or entry) ...
#ifndef FOLIX_SCREEN_PICKLIST_H_
#define FOLIX_SCREEN_PICKLIST_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

inline constexpr int kMaxPickItems = 50;
inline constexpr int kPickPageSize = 19;

// One menu item.
struct PickItem {
  std::string text;
  uint8_t hot_letter = 0;  // 1-based position of the hot letter, 0 = none
  uint8_t hot_digit = 0;   // 1-based position of the hot digit, 0 = none
};

// The item table, numbered 1-50 (index 0 unused). The list ends at the first
// item with an empty text, or after item 50.
extern std::array<PickItem, kMaxPickItems + 2> PickItems;
// The number of the item AddPickItem fills next (1-51); 1 after start-up and
// after every redrawing PickList.
extern int NextPickItem;
// True when the last PickList ended with Esc.
extern bool PickEscaped;
// Kept by the callers: true when the next PickList must draw its box and
// items, false when they are still on the screen from the previous call.
extern bool PickRedraw;
// True only while the colour menu runs its pick list: enables the keys B and
// F, which set ForegroundMode and accept the highlighted item.
extern bool ColorMenuMode;
extern bool ForegroundMode;
// The record size for the record counts of PickFile (529 after start-up);
// ".DBC", ".DBI" and ".DBT" files set it to 529, 273 and 62.
extern uint16_t PickerRecordSize;

// Appends an item at NextPickItem and finds its hot characters. An empty text
// or a full table (NextPickItem 51) adds nothing.
void AddPickItem(std::string_view text);

// Shows the items in a box whose interior is (x1, y1)-(x2-1, y2-1), as
// DrawBox, with item `current` selected (clamped to the items there are),
// and returns when the user presses Enter, Esc or a hot character. Keys: Up,
// Down (wrapping within the page), Home, End, PgUp, PgDn. With `redraw` the
// list's end is marked at NextPickItem, NextPickItem goes back to 1, and the
// box and the items are drawn with DrawBox; the box stays on the screen and
// the caller removes it with CloseBox. Without `redraw` the box and items
// from the previous call are reused. On return `current` is the chosen item,
// PickEscaped tells whether Esc ended the choice, NormalColor is current, the
// work window is active, and the result is the chosen item's hot digit, else
// its hot letter, else 0. Items wider than the box are cut to it.
char PickList(int x1, int y1, int x2, int y2, int style, bool shadow, int& current,
              bool redraw);

// Recolours row `row` (1-based) of the current list over `width` columns:
// InverseColor when selected; else InsideColor with the hot positions of item
// `row` in CapsColor. A width of 0 paints nothing.
void PaintPickRow(int row, int width, bool selected);

// Lists every file of the working directory matching the DOS wildcard
// `pattern` ("*.DBC", "*.DB*"), at most 50, sorted by name, one line each:
// the DOS name part (upper case) padded to 8 and the record count (size /
// record size - 1) in 6 columns; preselects the file named `preselect`
// (spaces removed, compared without regard to case) and opens on its page.
// The box spans columns 30-45, and reaches further right when a longer name
// needs it, so that every line stays inside (names are cut only where the
// screen ends). Returns the chosen file's DOS name (upper case, found
// whatever its case on disk), or an empty name after Esc (PickEscaped
// set). With no match `none_found` is set and nothing is drawn. The box
// (style 1, no shadow, header "DB Files") is removed by the caller with
// CloseBox when PickRedraw was set.
void PickFile(std::string_view pattern, std::string_view preselect, std::string& name,
              bool& none_found);

// Empties the item table and puts every flag and value back to its start
// (for tests).
void ResetPickListState();

}  // namespace folix

#endif  // FOLIX_SCREEN_PICKLIST_H_

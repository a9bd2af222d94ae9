// The range dialogs.
#include "listing/range_dialogs.h"

#include <string>
#include <string_view>

#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "screen/boxes.h"

namespace folix {

namespace {

// One bound of a dialog: where it is edited and how.
struct BoundField {
  int col, row;
  const char* prompt;
};

// The frame and fields of one dialog.
struct RangeDialog {
  const char* title;
  int x1, y1, x2, y2;
  BoundField lower, upper;
  const char* mask;
  bool must_enter;
  bool clear_on_type;
  void (*after_edit)(std::string& bound);  // applied to a bound after its edit
};

// Edits one bound; false after Esc.
bool EditBound(const RangeDialog& d, const BoundField& f, std::string& bound) {
  MustEnter = d.must_enter;
  ClearOnType = d.clear_on_type;
  EditField(f.col, f.row, f.prompt, d.mask, bound);
  MustEnter = false;
  if (EscPressed) return false;
  if (d.after_edit != nullptr) d.after_edit(bound);
  return true;
}

// Runs dialog `d` over the two bounds; false when it was left with Esc.
bool RunRangeDialog(const RangeDialog& d, std::string& lower, std::string& upper) {
  BoxHeader = d.title;
  MenuColors = true;
  DrawBox(d.x1, d.y1, d.x2, d.y2, kDoubleLine, false);
  EscPressed = false;
  const bool was_display_only = DisplayOnly;
  DisplayOnly = true;
  EditField(d.lower.col, d.lower.row, d.lower.prompt, d.mask, lower);
  EditField(d.upper.col, d.upper.row, d.upper.prompt, d.mask, upper);
  DisplayOnly = was_display_only;
  do {
    if (!EditBound(d, d.lower, lower)) break;
    if (UpPressed || ErrorShown) continue;
    if (!EditBound(d, d.upper, upper)) break;
  } while (!FieldAccepted || UpPressed || ErrorShown);
  const bool escaped = EscPressed;
  EscPressed = false;
  CloseBox();
  return !escaped;
}

void UpperCaseBound(std::string& bound) { bound = UpperCase(bound); }

// A name bound as the dialog edits it: 5 characters.
std::string Padded(const std::string& bound, size_t width) {
  std::string s = bound.substr(0, width);
  s.resize(width, ' ');
  return s;
}

}  // namespace

void SetNameRange() {
  static const RangeDialog kDialog = {
      "Set Name Range", 15, 16, 60, 17, {16, 15, "Enter Min Name: "},
      {38, 15, "Enter Max Name: "}, "CCCCC", false, true, UpperCaseBound};
  std::string lower = Padded(MinName, 5), upper = Padded(MaxName, 5);
  const bool done = RunRangeDialog(kDialog, lower, upper);
  // The blanks that fill the field out are no part of a bound, also after
  // Esc: "SMI  " would end the walk at SMITH.
  MinName = TrimRightChar(' ', lower);
  MaxName = TrimRightChar(' ', upper);
  if (done) NameRangeAll = MinName.empty() && MaxName.empty();
}

void SetRefNoRange() {
  static const RangeDialog kDialog = {
      "Set RefNo Range", 27, 16, 53, 19, {28, 15, "Enter Min Ref No.: "},
      {28, 17, "Enter Max Ref No.: "}, "RRRRR", true, true, nullptr};
  RunRangeDialog(kDialog, MinRefNo, MaxRefNo);
}

void SetDateRange() {
  static const RangeDialog kDialog = {
      "Set Date Range", 13, 16, 71, 19,
      {14, 15, "Enter first date to search for (YYYY/MM/DD): "},
      {14, 17, "Enter last date to search for (YYYY/MM/DD):  "}, "YYYY/MM/DD", false, false,
      nullptr};
  if (RunRangeDialog(kDialog, MinDate, MaxDate)) DateRangeAny = IsBlank(MinDate) && IsBlank(MaxDate);
}

}  // namespace folix

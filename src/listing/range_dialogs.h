// The three range dialogs of the list parameter screen: each edits the two
// bounds of one key in a box and keeps them in the list settings.
#ifndef FOLIX_LISTING_RANGE_DIALOGS_H_
#define FOLIX_LISTING_RANGE_DIALOGS_H_

namespace folix {

// "Set Name Range": MinName and MaxName, up to 5 characters each, kept
// upper-cased and without trailing blanks; NameRangeAll when both are
// empty (not recomputed after Esc, which keeps the bounds as edited).
void SetNameRange();

// "Set RefNo Range": MinRefNo and MaxRefNo, each a RefNo 1..65535 that must
// be entered, kept as stored (right-aligned in 5).
void SetRefNoRange();

// "Set Date Range": MinDate and MaxDate as stored dates or blank;
// DateRangeAny when both are blank.
void SetDateRange();

// In each: a pass that shows both bounds, then the lower bound is edited
// and, unless it was left with Up or a message was shown, the upper one,
// again until a field is accepted without Up and without a message. Esc in
// either field closes the box at once: the bound being edited keeps what
// it had, the flags are not worked out again.

}  // namespace folix

#endif  // FOLIX_LISTING_RANGE_DIALOGS_H_

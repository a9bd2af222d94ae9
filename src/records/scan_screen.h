// The scan screen: one client at a time in name, RefNo or entry-date order,
// paged with PgUp, PgDn, Home and End, and the record commands add, modify,
// delete, new (find another), print, list and the utility menu.
#ifndef FOLIX_RECORDS_SCAN_SCREEN_H_
#define FOLIX_RECORDS_SCAN_SCREEN_H_

namespace folix {

// The answer the order question offers as default: 'N', 'R' or 'E' for
// SortField 0, 1 or 2; kept from the time before when SortField is 3
// (deleted records), and 0 (none) before the first time.
extern char ScanDefaultKey;

// The order question "(N)ame, (R)efNo or (E)ntryDate: " in its box: sets
// SortField (D also selects the entry date), or EscPressed on Esc.
void ChooseScanOrder();

// Main menu entry 4. Asks the order, finds the first record to show with the
// find form, then browses until Esc. Returns to the main menu on Esc, when
// the database has no records in use (after the last one was deleted), or
// when the utility menu left no database open.
void ScanScreen();

// Positions the RefNo index, and the index of SortField, on the entry of
// CurrentRecord, so that the next step in that order starts from the record
// on display even among records with the same name key or date. CurrentRecNo
// becomes the record number the RefNo index holds for its RefNo.
void LocateCurrentKey();

// The hook of the browse key U, whose screen lives above: it runs the
// utility menu. May be empty (the key then does nothing).
using ScanCommand = void (*)();
extern ScanCommand UtilityCommand;

// ScanDefaultKey back to none (for tests). The hook stays.
void ResetScanScreenState();

}  // namespace folix

#endif  // FOLIX_RECORDS_SCAN_SCREEN_H_

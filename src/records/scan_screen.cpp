// The scan screen: the order question, the find form and the browse loop.
#include "records/scan_screen.h"

#include <cstdint>
#include <string>

#include "base/dates.h"
#include "base/state_reset.h"
#include "base/strings.h"
#include "engine/data_file.h"
#include "engine/engine_error.h"
#include "engine/index_search.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_parameters.h"
#include "listing/list_run.h"
#include "lists/list_settings.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "records/delete_record.h"
#include "records/entry_form.h"
#include "records/insert_modify.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/sort_order.h"

namespace folix {

char ScanDefaultKey = 0;
ScanCommand UtilityCommand = nullptr;

namespace {

const bool kResetRegistered = RegisterStateReset(ResetScanScreenState);

// A key of the browse loop: a character (upper-cased), or 0 and the scan
// code of an extended key.
struct BrowseKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// Reads one key with the cursor shown; an extended key brings its scan code.
BrowseKey ReadBrowseKey() {
  BrowseKey key;
  key.ch = ReadKeyShown();
  if (key.ch == keys::kExtended) {
    key.scan = ReadKey();
  } else if (key.ch >= 'a' && key.ch <= 'z') {
    key.ch = UpperCaseChar(key.ch);
  }
  return key;
}

// Moves `index` on to the entry (key, target) among the entries with that
// key. Stops past them when the entry is not there.
void WalkToEntry(IndexTree& index, const std::string& key, int32_t target) {
  std::string found = key;
  int32_t ref = 0;
  FindExact(index, ref, found);
  while (EngineOk && found == key && ref != target) StepNext(index, ref, found);
}

// Runs the find form until a record is found or the user leaves with Esc;
// after Esc the record current before stays current.
void FindAnotherRecord() {
  ClearWorkWindow();
  SavedRecord = CurrentRecord;
  do {
    EntryForm(kFindForm);
  } while (!EngineOk && !EscPressed);
  if (EscPressed) CurrentRecord = SavedRecord;
}

// Asks the order and finds the first record to show. False when the user
// left the order question with Esc.
bool StartScan() {
  for (;;) {
    ChooseScanOrder();
    if (EscPressed) return false;
    FindAnotherRecord();
    if (!EscPressed) return true;
    PaintBackground(BackgroundPattern);
    ShowStatusLine();
  }
}

// A: a new record that starts as a copy of the one on display, entered
// today, until it is stored or the user leaves with Esc. Its form shows the
// record number the copy will take; after Esc the record on display is
// current again under its own number.
void AddFromCopy() {
  SavedRecord = CurrentRecord;
  const int32_t shown_rec_no = CurrentRecNo;
  do {
    CurrentRecord.EntryDate.Set(TodayStored());
    CurrentRecNo = NextRecordNumber();
    EntryForm(kDisplayForm);
    EntryForm(kInsertForm);
  } while (ErrorShown && !EscPressed);
  CurrentRecord = SavedRecord;
  if (EscPressed) CurrentRecNo = shown_rec_no;
}

// M: the record on display edited until it is stored or left with Esc.
void ModifyShownRecord() {
  SavedRecord = CurrentRecord;
  do {
    EntryForm(kModifyForm);
  } while (ErrorShown && !EscPressed);
  CurrentRecord = SavedRecord;
}

// Steps in the scan order; at either end shows `code` and steps back, so
// the first or last record stays on display.
void Page(uint8_t move, uint8_t back, MessageCode code) {
  StepRecord(SortField, move);
  if (EngineOk) return;
  ShowCodedMessage(code);
  StepRecord(SortField, back);
}

// Acts on an extended key of the browse loop.
void BrowseExtendedKey(uint8_t scan) {
  switch (scan) {
    case keys::kHome:
    case keys::kCtrlHome:
      StepRecord(SortField, kStepFirst);
      break;
    case keys::kEnd:
    case keys::kCtrlEnd:
      StepRecord(SortField, kStepLast);
      break;
    case keys::kPgUp:
      Page(kStepPrevious, kStepNext, "FIR");
      break;
    case keys::kPgDn:
      Page(kStepNext, kStepPrevious, "LAS");
      break;
    default:
      break;
  }
}

// The browse loop's command prompt on rows 23 and 24.
void ShowBrowsePrompt() {
  SelectColor("Normal");
  WriteAt(1, 23, "(A)dd, (M)odify, (D)elete, (N)ew, (P)rint, (L)ist, (U)til");
  GotoXY(1, 24);
  ClrEol();
  WriteText("PGUP,PGDN,HOME,END,ESC? ");
}

// Acts on one browse key. False when the scan screen ends.
bool BrowseCommand(const BrowseKey& key) {
  switch (key.ch) {
    case keys::kExtended:
      BrowseExtendedKey(key.scan);
      return true;
    case keys::kEsc:
      return false;
    case 'A':
      AddFromCopy();
      return true;
    case 'M':
      ModifyShownRecord();
      return true;
    case 'D':
      DeleteRecord();
      return true;
    case 'N':
      FindAnotherRecord();
      return true;
    case 'P':
      PrintCurrentRecord();
      return true;
    case 'L':
      RunListParameters();
      ClearWorkWindow();
      return true;
    case 'U':
      if (UtilityCommand == nullptr) return true;
      UtilityCommand();
      if (!DatabaseIsOpen()) return false;
      ClearWorkWindow();
      return true;
    default:
      return true;
  }
}

}  // namespace

void ChooseScanOrder() {
  EscPressed = false;
  MenuColors = false;
  BoxHeader = "Set Scan Sort Field";
  DrawBox(22, 11, 58, 12, kDoubleLine, false);
  ShowHelpLine("Press ENTER to use default, ESC to return to Main Menu");
  if (SortField <= kSortByDate) ScanDefaultKey = "NRE"[SortField];
  const char kQuestion[] = "(N)ame, (R)efNo or (E)ntryDate: ";
  uint8_t answer = 0;
  for (;;) {
    SelectColor("Normal");
    WriteAt(23, 10, kQuestion);
    answer = AskChar(ScanDefaultKey != 0 ? ScanDefaultKey : ' ');
    if (answer == keys::kExtended) {
      ReadKey();  // an extended key is no answer; drop its scan code
      continue;
    }
    answer = UpperCaseChar(answer);
    if (answer == 'N' || answer == 'R' || answer == 'E' || answer == 'D' ||
        answer == keys::kEsc)
      break;
  }
  switch (answer) {
    case 'N':
      SortField = kSortByName;
      break;
    case 'R':
      SortField = kSortByRefNo;
      break;
    case keys::kEsc:
      EscPressed = true;
      break;
    default:  // E or D
      SortField = kSortByDate;
      break;
  }
  ShowHelpLine("");
  CloseBox();
}

void LocateCurrentKey() {
  std::string ref_key(CurrentRecord.RefNo.View());
  int32_t ref = CurrentRecNo;
  FindExact(RefIndex, ref, ref_key);
  if (EngineOk) CurrentRecNo = ref;
  const SortOrder order = SortOrderOf(SortField);
  if (order == SortOrder::kName || order == SortOrder::kDate) {
    WalkToEntry(*SortIndexOf(CurrentDatabaseFiles(), order), SortKeyOf(CurrentRecord, order),
                CurrentRecNo);
  }
}

void ScanScreen() {
  if (!StartScan()) return;
  for (;;) {
    if (!DatabaseIsOpen() || UsedCount(ClientData) == 0) return;
    LocateCurrentKey();
    EntryForm(kDisplayForm);
    ErrorShown = false;
    EngineOk = true;
    ShowBrowsePrompt();
    if (!BrowseCommand(ReadBrowseKey())) return;
  }
}

void ResetScanScreenState() { ScanDefaultKey = 0; }

}  // namespace folix

// The special search dialogue.
#include "utility/special_search.h"

#include <cstdint>

#include "engine/data_file.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "store/database_files.h"
#include "records/entry_form.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "base/strings.h"
#include "platform/video.h"
#include "utility/utility_state.h"

namespace folix {

namespace {

// Reads a one-letter answer with AskChar('C') until C, N or Esc; returns it
// upper-cased.
uint8_t AskContinue() {
  for (;;) {
    uint8_t key = AskChar('C');
    if (key == keys::kExtended) {
      ReadKey();
      continue;
    }
    key = UpperCaseChar(key);
    if (key == 'C' || key == 'N' || key == keys::kEsc) return key;
  }
}

// Lets the user fill in a new search record. False when the form was left
// with Esc.
bool EnterSearchRecord() {
  BlankRecord(&SearchRecord);
  SearchRecord.SetLink(0);
  CurrentRecord = SearchRecord;
  EntryForm(kDisplayForm);
  ShowHelpLine("@ = Blank, ? = Non-blank, * = Any, F1 = start search, ESC = exit");
  GotoXY(1, 1);
  ClrEol();
  WriteAt(18, 1, "Special Search Screen, enter search record:");
  EntryForm(kSearchForm);
  if (EscPressed) return false;
  SearchRecord = CurrentRecord;
  return true;
}

// Reads the records after CurrentRecNo until one in use matches the search
// record or the file ends. True when one was found (it is CurrentRecord).
bool SearchOn() {
  const int32_t last = RecordCount(ClientData) - 1;
  const RecordSearch search(SearchRecord);  // made once, not per record
  while (CurrentRecNo < last) {
    ShowHelpLine("Searching ... ");
    ++CurrentRecNo;
    ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
    if (!IsClientInUse(CurrentRecord)) continue;  // deleted, or never written
    Matched = search.Matches(CurrentRecord);
    if (Matched) return true;
  }
  return false;
}

}  // namespace

void SpecialSearch() {
  SavedRecord = CurrentRecord;
  ClearWorkWindow();
  CurrentRecNo = LastSearchPos;
  bool found = false;
  for (;;) {
    uint8_t answer = 'N';
    if (found) {
      SavedRecord = CurrentRecord;
    } else {
      CurrentRecord = SearchRecord;
    }
    if (found || (LastSearchPos > 0 && LastSearchPos < RecordCount(ClientData) - 1)) {
      EntryForm(kDisplayForm);
      ShowHelpLine("(C)ontinue, (N)ew, ESC to exit? ");
      answer = AskContinue();
      if (answer == keys::kEsc) {
        CurrentRecord = SavedRecord;
        return;
      }
      WriteChar(answer);
    }
    if (answer == 'N') {
      CurrentRecNo = 0;
      if (!EnterSearchRecord()) {
        LastSearchPos = 0;
        CurrentRecord = SavedRecord;
        return;
      }
    }
    found = SearchOn();
    LastSearchPos = CurrentRecNo;
    if (!found) {
      ShowHelpLine("No more records. Press any key to continue, ESC to exit... ");
      const uint8_t key = ReadKeyShown();
      if (key == keys::kExtended) ReadKey();
      if (key == keys::kEsc) {
        CurrentRecord = SavedRecord;
        return;
      }
    }
  }
}

}  // namespace folix

// Undeleting a client.
#include "utility/undelete_record.h"

#include <string>

#include "base/strings.h"
#include "engine/data_file.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "records/entry_form.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "utility/screen_list.h"

namespace folix {

namespace {

// The record-number prompt in its box. Returns the record number, or 0
// after Esc.
int32_t AskRecordNumber(std::string& text) {
  PaintBackground(BackgroundPattern);
  ShowHelpLine("Press ESC to exit to Utility Menu");
  ClearBoxHeader();
  MenuColors = false;
  DrawBox(16, 9, 64, 10, kDoubleLine, false);
  int32_t n = 0;
  do {
    EscPressed = false;
    DisplayOnly = false;
    MustEnter = true;
    ClearOnType = true;
    EditField(17, 8, "Enter record number you wish to restore: ", "NNNNN", text);
    if (EscPressed) {
      CloseBox();
      return 0;
    }
    n = StrToNumber(text);
    if (n <= 0 || n > RecordCount(ClientData) - 1) ShowCodedMessage("IRN");
  } while (!FieldAccepted || ErrorShown);
  CloseBox();
  ClearWorkWindow();
  return n;
}

// Record `n` in the entry form, stored again with F1.
void RestoreRecord(int32_t n) {
  const ClientRecord kept = CurrentRecord;
  const int32_t kept_rec_no = CurrentRecNo;
  SavedRecord = kept;
  ReadRecord(ClientData, n, &CurrentRecord);
  CurrentRecNo = n;  // the form shows it as the record number
  do {
    EntryForm(kDisplayForm);
    EntryForm(kInsertForm);
  } while (ErrorShown && !EscPressed);
  CurrentRecord = kept;
  SavedRecord = kept;
  CurrentRecNo = kept_rec_no;
}

}  // namespace

void UndeleteRecord() {
  ErrorShown = false;
  ListDeletedRecords();
  std::string text(5, ' ');
  if (ErrorShown) return;
  for (;;) {
    const int32_t n = AskRecordNumber(text);
    if (n == 0) return;
    RestoreRecord(n);
    if (FieldAccepted && EscPressed && !ErrorShown) return;
  }
}

}  // namespace folix

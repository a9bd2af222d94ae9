// The record-number prompt and the entry form of the restoring utilities.
#include "utility/record_prompt.h"

#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "records/entry_form.h"
#include "records/insert_modify.h"
#include "screen/boxes.h"

namespace folix {

bool AskRecordNumber(std::string_view label, bool must_enter, int32_t last, std::string& text,
                     int32_t* n) {
  ClearBoxHeader();
  MenuColors = false;
  DrawBox(16, 9, 64, 10, kDoubleLine, false);
  do {
    EscPressed = false;
    DisplayOnly = false;
    MustEnter = must_enter;
    ClearOnType = true;
    EditField(17, 8, label, "NNNNN", text);
    if (EscPressed) {
      CloseBox();
      return false;
    }
    *n = StrToNumber(text);
    // A typed 0 becomes -1 so that the range check below refuses it, while a blank field keeps its
    // 0 and passes. With `last` 120, "0" and "121" are both asked again.
    if (!IsBlank(text) && *n == 0) *n = -1;
    if (*n < 0 || *n > last) ShowCodedMessage("IRN");
  } while (ErrorShown);
  CloseBox();
  ClearWorkWindow();
  return true;
}

void StoreThroughEntryForm(const ClientRecord& record, int32_t rec_no, bool own_record) {
  const ClientRecord kept = CurrentRecord;
  const int32_t kept_rec_no = CurrentRecNo;
  // `record` must not refer to SavedRecord, which is overwritten here before `record` is read.
  SavedRecord = kept;
  CurrentRecord = record;
  CurrentRecNo = rec_no;  // the form shows it as the record number
  RestoreOwnRecord = own_record;
  // CurrentRecord is not reloaded from `record` between passes.
  do {
    EntryForm(kDisplayForm);
    EntryForm(kInsertForm);
  } while (ErrorShown && !EscPressed);
  // EscPressed, ErrorShown and FieldAccepted are not put back, since UndeleteRecord reads them
  // after this call to decide whether to end.
  RestoreOwnRecord = false;
  CurrentRecord = kept;
  SavedRecord = kept;
  CurrentRecNo = kept_rec_no;
}

}  // namespace folix

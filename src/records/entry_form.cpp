// The entry form: drawing and editing CurrentRecord field by field.
#include "records/entry_form.h"

#include <string>

#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "platform/video.h"
#include "records/find_record.h"
#include "records/insert_modify.h"
#include "records/top_line.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/client_record.h"

namespace folix {

namespace {

// The form's fields in the order the form visits them.
enum FormField : int {
  kNameField, kRefNoField, kBusinessField, kFaxField, kHomeField,
  kAddress1Field, kAddress2Field, kAddress3Field, kContactField,
  kRemarks1Field, kRemarks2Field, kRemarks3Field, kDateField,
  kFormFieldCount,
};

const char kTextMask[] =
    "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC";  // 56 x C
static_assert(sizeof(kTextMask) == 57);

// Where a field sits, what it edits, and where Up and Down lead from it.
struct FieldLayout {
  ClientField field;
  int col, row;
  const char* label;
  const char* mask;
  const char* search_mask;  // the mask of the special search's form
  FormField up, down;
};

const FieldLayout kLayout[kFormFieldCount] = {
    {ClientField::kName, 5, 3, "Customer name : ", kTextMask, kTextMask,
     kNameField, kRefNoField},
    {ClientField::kRefNo, 5, 5, "Reference no. : ", "RRRRR", "NNNNN",
     kNameField, kBusinessField},
    {ClientField::kBusinessPhone, 5, 7, "Business phone: ",
     "NNN-NNN-NNNN ex:NNNNN", "NNN-NNN-NNNN ex:NNNNN", kRefNoField,
     kAddress1Field},
    {ClientField::kFaxPhone, 43, 7, "Fax:", "NNN-NNN-NNNN", "NNN-NNN-NNNN",
     kBusinessField, kAddress1Field},
    {ClientField::kHomePhone, 60, 7, "Home:", "NNN-NNN-NNNN", "NNN-NNN-NNNN",
     kFaxField, kAddress1Field},
    {ClientField::kAddress1, 5, 9, "Address line 1: ", kTextMask, kTextMask,
     kBusinessField, kAddress2Field},
    {ClientField::kAddress2, 5, 11, "Address line 2: ", kTextMask, kTextMask,
     kAddress1Field, kAddress3Field},
    {ClientField::kAddress3, 5, 13, "Address line 3: ", kTextMask, kTextMask,
     kAddress2Field, kContactField},
    {ClientField::kContact, 5, 15, "Contact       : ", kTextMask, kTextMask,
     kAddress3Field, kRemarks1Field},
    {ClientField::kRemarks1, 5, 17, "Remarks       : ", kTextMask, kTextMask,
     kContactField, kRemarks2Field},
    {ClientField::kRemarks2, 12, 18, "         ", kTextMask, kTextMask,
     kRemarks1Field, kRemarks3Field},
    {ClientField::kRemarks3, 12, 19, "         ", kTextMask, kTextMask,
     kRemarks2Field, kDateField},
    {ClientField::kEntryDate, 5, 21, "EntryDate (YYYY/MM/DD): ", "YYYY/MM/DD",
     "NNNN/NN/NN", kRemarks3Field, kFormFieldCount},
};

// Edits one field of CurrentRecord with the field editor (or only draws it,
// as the editor's flags say).
void EditFormField(FormField f, int mode) {
  const FieldLayout& layout = kLayout[f];
  std::string value(FieldText(CurrentRecord, layout.field));
  EditField(layout.col, layout.row, layout.label,
            mode == kSearchForm ? layout.search_mask : layout.mask, value);
  SetFieldText(&CurrentRecord, layout.field, value);
}

// The record number of the form, right of the entry date; the search form
// shows none.
void ShowRecordNumber(int mode) {
  SelectColor("Normal");
  GotoXY(40, 21);
  ClrEol();
  if (mode != kSearchForm)
    WriteText("Record Number : " + std::to_string(CurrentRecNo));
}

// The find form: the name, or the RefNo, then the search. Returns with
// EngineOk telling whether a record is current.
void RunFindForm(FormField start) {
  FormField f = start;
  for (;;) {
    if (f == kNameField) {
      ShowHelpLine("Also: CTRL-HOME = first, CTRL-END = last, ENTER to enter RefNo");
    } else {
      ShowHelpLine(
          "Also: CTRL-HOME = first, CTRL-END = last, UPARROW to enter Customer name");
    }
    ClearOnType = true;
    MustEnter = false;
    EditFormField(f, kFindForm);
    if (EscPressed) return;
    if (UpPressed) {  // from either field back to the name
      f = kNameField;
      continue;
    }
    uint8_t order = f == kNameField ? kSortByName : kSortByRefNo;
    if (CtrlHomePressed) {
      StepRecord(order, kStepFirst);
      return;
    }
    if (CtrlEndPressed) {
      StepRecord(order, kStepLast);
      return;
    }
    if (f == kNameField) {
      if (IsBlank(CurrentRecord.Name.View())) {
        f = kRefNoField;
        continue;
      }
      FindByName(CurrentRecord.Name.View());
    } else {
      FindByRefNo(CurrentRecord.RefNo.View());
    }
    return;
  }
}

// Edits (or draws) the fields from `start` on until the last one is left
// forward. Up moves back as the layout says, Down skips where it says; once
// the editor only draws (after Esc or F1) every remaining field is drawn.
void RunFields(FormField start, int mode) {
  FormField f = start;
  while (f < kFormFieldCount) {
    ClearOnType = false;
    MustEnter = f == kNameField && (mode == kModifyForm || mode == kInsertForm);
    if (f == kDateField) ShowRecordNumber(mode);
    // A paste fills the fields in order, but never leaves the last one:
    // that would accept the whole form.
    PasteMovesOn = f + 1 < kFormFieldCount;
    EditFormField(f, mode);
    PasteMovesOn = false;
    bool drawing = DisplayOnly || EscPressed;
    if (EscPressed && (f == kNameField || f == kRefNoField)) return;
    if (!drawing && UpPressed) {
      f = kLayout[f].up;
    } else if (!drawing && DownPressed) {
      f = kLayout[f].down;
    } else {
      f = static_cast<FormField>(f + 1);
    }
  }
}

// Where a form of `mode` starts editing; kFormFieldCount when it does not
// run at all.
FormField StartField(int mode) {
  switch (mode) {
    case kFindForm:
      return SortField == kSortByRefNo ? kRefNoField : kNameField;
    case kDisplayForm:
      return DuplicateRefNo ? kFormFieldCount : kNameField;
    case kModifyForm:
    case kInsertForm:
      SelectColor("Normal");
      GotoXY(1, 23);
      ClrEol();
      ShowHelpLine(mode == kInsertForm
                       ? "Press F1 to insert record, ESC to exit"
                       : "Press F1 to update record, ESC to exit");
      if (DuplicateRefNo) {
        DuplicateRefNo = false;
        return kRefNoField;
      }
      return kNameField;
    default:
      return kNameField;
  }
}

// True when a field the form shows differs between the two records
// (trailing blanks ignored, as the field editor compares).
bool FormFieldsDiffer(const ClientRecord& a, const ClientRecord& b) {
  for (const FieldLayout& layout : kLayout) {
    std::string_view x = FieldText(a, layout.field);
    std::string_view y = FieldText(b, layout.field);
    while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
    while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
    if (x != y) return true;
  }
  return false;
}

// Stores the accepted form of mode 3 or 4.
void StoreForm(int mode) {
  ErrorShown = false;
  if (mode == kInsertForm) {
    InsertRecord();
  } else if (FieldChanged || FormFieldsDiffer(CurrentRecord, SavedRecord)) {
    // Changes kept on the form from a pass that failed with a duplicate
    // RefNo count as changes too, though this pass did not touch them.
    ModifyRecord();
  } else {
    ShowNotice("Record unchanged!", kAlignCentre, false, NoticeDelay);
  }
  if (!ErrorShown) SavedRecord = CurrentRecord;
}

}  // namespace

void ClearWorkWindow() {
  ResetWorkWindow();
  SelectColor("Normal");
  ClrScr();
}

void EntryForm(int mode) {
  EscPressed = false;
  FieldChanged = false;
  if (mode != kSearchForm) ShowStatusLine();
  DisplayOnly = mode == kDisplayForm;
  FindMode = mode == kFindForm;
  FormField start = StartField(mode);
  if (start == kFormFieldCount) return;
  if (mode == kFindForm) {
    RunFindForm(start);
    FindMode = false;
    return;
  }
  FieldAccepted = false;
  RunFields(start, mode);
  DropPaste();
  DisplayOnly = false;
  if (!FieldAccepted || EscPressed) return;
  if (mode == kModifyForm || mode == kInsertForm) StoreForm(mode);
}

}  // namespace folix

// The entry form: one full-screen form that shows and edits CurrentRecord.
//
// The form serves five purposes, chosen by its mode. Every field is edited
// through the masked field editor, which reports through its flags how a
// field was left; the form moves between its fields by those flags (Enter
// and Down to the next field, Up to the field the layout names, Esc out,
// F1 accepts the whole form by drawing the remaining fields only).
//
//   Field          label at  value at  mask
//   Name            5, 3     21, 3     56 x C (must enter in modes 3 and 4)
//   RefNo           5, 5     21, 5     RRRRR  (NNNNN in mode 5)
//   BusinessPhone   5, 7     21, 7     NNN-NNN-NNNN ex:NNNNN (Down: Address1)
//   FaxPhone       43, 7     47, 7     NNN-NNN-NNNN          (Down: Address1)
//   HomePhone      60, 7     65, 7     NNN-NNN-NNNN
//   Address1..3     5, 9/11/13         56 x C
//   Contact         5, 15              56 x C
//   Remarks1..3     5, 17 / 12, 18-19  56 x C
//   EntryDate       5, 21    29, 21    YYYY/MM/DD (NNNN/NN/NN in mode 5)
//   "Record Number : " CurrentRecNo at 40, 21 (not in mode 5)
#ifndef FOLIX_RECORDS_ENTRY_FORM_H_
#define FOLIX_RECORDS_ENTRY_FORM_H_

namespace folix {

// The modes of EntryForm.
enum EntryMode : int {
  kFindForm = 1,     // find a record by name (or RefNo when sorting by RefNo)
  kDisplayForm = 2,  // draw every field once and return
  kModifyForm = 3,   // edit all fields; F1 or the last field rewrites
  kInsertForm = 4,   // edit all fields; F1 or the last field stores anew
  kSearchForm = 5,   // patterns for the special search; nothing is stored
};

// Shows and edits CurrentRecord (and CurrentRecNo as the record number) in
// the work window, which the caller has cleared or filled before.
// On return EscPressed tells that the user left with Esc. Mode 1: EngineOk
// tells whether a record was found and read into CurrentRecord (after
// "Record not found!" the nearest following record is current when there is
// one). Modes 3 and 4: the record was stored through ModifyRecord or
// InsertRecord when the form was accepted; ErrorShown tells that storing
// failed, and after a successful store (or "Record unchanged!") SavedRecord
// holds the stored record. Mode 2 after a failed store with a duplicate
// RefNo returns at once, keeping that form on the screen; the next mode 3 or
// 4 form then starts at the RefNo field.
void EntryForm(int mode);

// Makes the work window active and clears it in the normal colour, as the
// screens of the form do before they draw it anew.
void ClearWorkWindow();

}  // namespace folix

#endif  // FOLIX_RECORDS_ENTRY_FORM_H_

// Temporary bodies of the entry form and scan screen while the field editor,
// the message line and the store path are being finished; each does nothing.
#include "records/delete_record.h"
#include "records/entry_form.h"
#include "records/insert_modify.h"
#include "records/scan_screen.h"

namespace folix {

uint16_t ProposedRefNo = 1;
char ScanDefaultKey = 0;
ScanCommand PrintRecordCommand = nullptr;
ScanCommand ListCommand = nullptr;
ScanCommand UtilityCommand = nullptr;

void EntryForm(int) {}
void InsertRecord() {}
void ModifyRecord() {}
void AddRecords() {}
void ResetInsertModifyState() { ProposedRefNo = 1; }
void ChooseScanOrder() {}
void ScanScreen() {}
void LocateCurrentKey() {}
void ResetScanScreenState() { ScanDefaultKey = 0; }
void DeleteRecord() {}

}  // namespace folix

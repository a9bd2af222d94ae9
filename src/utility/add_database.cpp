// Adding another database to the current one.
#include "utility/add_database.h"

#include <string>
#include <vector>

#include "base/state_reset.h"
#include "base/strings.h"
#include "input/messages.h"
#include "input/work_progress.h"
#include "listing/list_output.h"
#include "listing/list_record.h"
#include "lists/list_settings.h"
#include "platform/dos_names.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/current_database.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/picklist.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/merge_clients.h"
#include "store/other_database.h"
#include "utility/record_prompt.h"

namespace folix {

std::string AddName;

namespace {

const bool registered = RegisterStateReset(ResetAddDatabaseState);

// Writes `text` from `col` on the cleared first row of the work window.
void HeadLine(int col, const std::string& text) {
  GotoXY(1, 1);
  ClrEol();
  WriteAt(col, 1, text);
}

// The picker until a database that can be added is open in `other`. False
// when the user left with Esc (PickEscaped set, the picker's box removed).
bool ChooseOther(OtherDatabase& other) {
  PickRedraw = true;
  PaintBackground(BackgroundPattern);
  bool box_drawn = false;
  for (;;) {
    HeadLine(17, "Add a Database, current database: " + DatabaseName);
    ShowHelpLine("Choose the database you wish to add, press ENTER, ESC to exit");
    std::string chosen;
    bool none_found = false;
    PickEscaped = false;
    PickFile("*.DBC", AddName + ".DBC", chosen, none_found);
    if (none_found) {
      // Nothing to choose from, now or on a second pass: leave.
      ShowCodedMessage("DFE");
      if (box_drawn) CloseBox();
      PickEscaped = true;
      return false;
    }
    box_drawn = true;
    if (PickEscaped) {
      CloseBox();
      return false;
    }
    AddName = FileNamePart(chosen, kNamePart);
    ErrorShown = false;
    PickRedraw = false;  // a repeated pass reuses the list on the screen
    if (SameDosName(AddName, DatabaseName)) {
      ShowCodedMessage("CDB");
      continue;
    }
    const StoreStatus opened = OpenOtherDatabase(other, chosen);
    if (opened.outcome == StoreOutcome::kIoError && opened.code == kIoSharingViolation) {
      ShowCodedMessage("DIU");  // another program writes it now
      continue;
    }
    if (!opened.Done()) {
      ShowCodedMessage("OPF");
      continue;
    }
    if (SameFileAs(other, ClientData.file)) {
      CloseOtherDatabase(other);
      ShowCodedMessage("CDB");
      continue;
    }
    if (OtherUsedCount(other) <= 0) {
      CloseOtherDatabase(other);
      ShowCodedMessage("DBE");
      continue;
    }
    CloseBox();
    return true;
  }
}

// The line that lists a damaged record of the other database.
std::string DamagedLine(int32_t rec_no, const RecordFault& fault) {
  return "Record " + std::to_string(rec_no) + " is damaged (" + fault.text + "), not added";
}

// Record `n` of the other database in the entry form, stored with F1; a
// damaged record is named and not offered.
void AddOneRecord(OtherDatabase& other, int32_t n) {
  ClientRecord record;
  if (!ReadOtherClient(other, n, &record).Done()) {
    ShowCodedMessage("CRD");
  } else if (const std::optional<RecordFault> fault = DamageOf(record)) {
    ShowNotice(std::string(kErrorPrefix) + DamagedLine(n, *fault), kAlignCentre, true, ErrorDelay);
  } else {
    StoreThroughEntryForm(record, n, false);
  }
  PaintBackground(BackgroundPattern);
}

// The closing lines of adding all records, written from the message row
// as the list count is: they end on the rows just above the help line. A
// short list stays above them; where they would run into listed lines,
// the list pauses first ("-- More --"), so that the lines they scroll away
// were seen (after Esc at a pause, they go to the bottom of the page seen).
void ShowSummary(const std::vector<std::string>& lines) {
  const int rows = static_cast<int>(lines.size());
  if (!ListAborted && ScreenRowsUsed + rows < MessageRow) {
    for (int i = 0; i < rows; ++i) {
      GotoXY(1, MessageRow - rows + i);
      ClrEol();
      WriteText(lines[static_cast<size_t>(i)]);
    }
    return;
  }
  MakeRoomBelowList(static_cast<uint8_t>(rows));
  GotoXY(1, MessageRow);
  ClrEol();
  for (const std::string& line : lines) {
    WriteText(line);
    WriteLineBreak();
  }
}

// Every client in use of the other database, the duplicates listed, then
// the summary.
void AddAllRecords(OtherDatabase& other) {
  const ClientRecord kept = CurrentRecord;
  OpenListOutput(kScreenDestination);
  bool duplicates = false;
  MergeHooks hooks;
  hooks.refused = [&duplicates](const ClientRecord& record, int32_t rec_no, StoreOutcome why) {
    switch (why) {
      case StoreOutcome::kDuplicateRefNo:
        EmitClient(record, rec_no, kFormatLine);
        duplicates = true;
        return !ListAborted;
      case StoreOutcome::kRefNoOutOfRange:
        ShowCodedMessage("REF");
        return true;
      default:
        ShowCodedMessage("ADD");
        return false;
    }
  };
  // Long work shows where it is; Esc stops it between two clients.
  WorkProgress progress("Adding");
  hooks.progress = progress.Hook();
  hooks.damaged = [](int32_t rec_no, const RecordFault& fault) {
    EmitLine(DamagedLine(rec_no, fault));
    return !ListAborted;
  };
  const MergeOutcome outcome = MergeClients(CurrentDatabaseFiles(), other, hooks);
  CloseOtherDatabase(other);
  CurrentRecord = kept;
  progress.Finish();
  if (!outcome.read.Done()) ShowCodedMessage("CRD");
  if (outcome.store.Failed()) ShowCodedMessage("ADD");
  if (outcome.inserted > 0) NoteChange();
  std::vector<std::string> summary;
  if (duplicates) summary = {"", "The above records were not entered because of duplicate RefNos"};
  if (outcome.damaged > 0) summary.push_back(std::to_string(outcome.damaged) + " damaged record(s) were left out");
  if (progress.Stopped()) {
    summary.push_back("Adding stopped at record " + std::to_string(progress.Reached()) + " of " +
                      std::to_string(progress.Last()) + ", the rest not added");
  }
  summary.push_back(std::to_string(outcome.inserted) +
                    " Record(s) have been successfully inserted into: " + DatabaseName);
  ShowSummary(summary);
  ShowHelpLine("Press any key to continue... ");
  WaitKey();
}

}  // namespace

void AddDatabase() {
  OtherDatabase other;
  if (!ChooseOther(other)) return;
  std::string text(5, ' ');
  for (;;) {
    HeadLine(15, "Select one or all records to add from: " + AddName);
    ShowHelpLine("Press ENTER for all valid records, ESC to exit");
    int32_t n = 0;
    if (!AskRecordNumber("Enter record number you wish to add: ", false,
                         OtherRecordCount(other) - 1, text, &n)) {
      break;
    }
    if (n == 0) {
      AddAllRecords(other);
      break;
    }
    AddOneRecord(other, n);
  }
  CloseOtherDatabase(other);
  PickEscaped = false;
}

void ResetAddDatabaseState() { AddName.clear(); }

}  // namespace folix

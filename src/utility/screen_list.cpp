// The screen list of the utilities that add and restore clients.
//
// Until the list output of the listing subsystem is linked here, this file
// holds its screen side: the paging writer and the walk of the chain of
// freed records.
#include "utility/screen_list.h"

#include <string>

#include "engine/data_file.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_settings.h"
#include "store/database_files.h"
#include "records/entry_form.h"
#include "screen/boxes.h"
#include "base/dates.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "base/strings.h"
#include "platform/video.h"

namespace folix {

namespace {

// Screen rows filled since the last pause.
int rows_used = 0;

// The list of the chain of freed records, on the screen: "NRR" when the
// chain is empty, else every record on it and the count.
void RunDeletedList() {
  const int32_t total = RecordCount(ClientData);
  int32_t n = ClientData.FirstFree;
  if (n <= 0 || n >= total) {
    ShowCodedMessage("NRR");
    return;
  }
  OpenScreenList();
  unsigned count = 0;
  ClientRecord record;
  for (int32_t steps = 0; n > 0 && n < total && steps < total && !ListAborted; ++steps) {
    ReadRecord(ClientData, n, &record);
    ListClientLine(record, n);
    if (ListAborted) return;
    ++count;
    const int32_t link = record.Link();
    if (link == n) break;
    n = link;
  }
  GotoXY(1, MessageRow);
  ClrEol();
  WriteText(std::to_string(count) + " Records listed, press any key to continue... ");
  WaitKey();
}

}  // namespace

void OpenScreenList() {
  ClearWorkWindow();
  ListAborted = false;
  rows_used = 0;
}

void ListScreenLine(std::string_view text) {
  if (ListAborted) return;
  const int rows = static_cast<int>(text.size() / 80) + 1;
  const int before = rows_used;
  rows_used += rows;
  if (rows_used >= MessageRow) {
    if (before + 1 < MessageRow) WriteText("\r\n");
    ShowHelpLine("-- More -- Press any key to continue, ESC to exit... ");
    const uint8_t key = ReadKeyShown();
    if (key == keys::kExtended) ReadKey();
    if (key == keys::kEsc) {
      ListAborted = true;
      return;
    }
    ShowHelpLine("");
    rows_used = rows;
  }
  WriteText(text);
  WriteText("\r\n");
}

void ListClientLine(const ClientRecord& record, int32_t rec_no) {
  ListScreenLine(std::string(record.Name.View().substr(0, 43)) + "RefNo " +
                 FormatRefNo(record.RefNo.View()) + " Ent " +
                 DisplayDate(record.EntryDate.View(), DateFormat) + " RecNo " +
                 IntToStrRight(rec_no, 5));
}

void ListDeletedRecords() {
  const uint8_t sort = SortField, format = OutputFormat, device = OutputDevice;
  SortField = kSortDeleted;
  OutputFormat = kFormatLine;
  OutputDevice = kDeviceScreen;
  ClearWorkWindow();
  ListAborted = false;
  ShowHelpLine("Press ENTER to start list, ESC to exit list");
  WriteAt(1, 3, "To change a list parameter, type the corresponding number or use arrow keys: ");
  for (;;) {
    const uint8_t key = ReadKeyShown();
    if (key == keys::kExtended) {
      ReadKey();
      continue;
    }
    if (key == keys::kEsc) {
      ListAborted = true;
      break;
    }
    if (key == keys::kEnter) {
      RunDeletedList();
      break;
    }
  }
  SortField = sort;
  OutputFormat = format;
  OutputDevice = device;
}

}  // namespace folix

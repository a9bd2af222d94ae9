// Undeleting a client.
#include "utility/undelete_record.h"

#include <string>

#include "engine/data_file.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "listing/list_parameters.h"
#include "lists/list_settings.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "utility/record_prompt.h"

namespace folix {

namespace {

// The list parameter screen once with the sort field on the deleted
// records, one line each, on the screen; the three settings are put back
// afterwards.
void ListDeletedRecords() {
  const uint8_t sort = SortField, format = OutputFormat, device = OutputDevice;
  SortField = kSortDeleted;
  OutputFormat = kFormatLine;
  OutputDevice = kDeviceScreen;
  ListParameters();
  SortField = sort;
  OutputFormat = format;
  OutputDevice = device;
}

}  // namespace

void UndeleteRecord() {
  ErrorShown = false;
  ListDeletedRecords();
  std::string text(5, ' ');
  if (ErrorShown) return;
  for (;;) {
    PaintBackground(BackgroundPattern);
    ShowHelpLine("Press ESC to exit to Utility Menu");
    int32_t n = 0;
    if (!AskRecordNumber("Enter record number you wish to restore: ", true,
                         RecordCount(ClientData) - 1, text, &n)) {
      return;
    }
    ClientRecord record;
    ReadRecord(ClientData, n, &record);
    StoreThroughEntryForm(record, n, true);
    if (FieldAccepted && EscPressed && !ErrorShown) return;
  }
}

}  // namespace folix

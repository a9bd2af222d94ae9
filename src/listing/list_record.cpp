// A client record written to the list output.
#include "listing/list_record.h"

#include "input/messages.h"
#include "listing/list_output.h"

namespace folix {

void EmitClient(const ClientRecord& record, int32_t rec_no, uint8_t format) {
  bool nothing_placed = false;
  const std::vector<std::string> lines = RecordLines(record, rec_no, format, &nothing_placed);
  if (nothing_placed) {
    ShowCodedMessage("DEF");
    return;
  }
  EmitLines(lines);
}

void EmitRecord(uint8_t format) { EmitClient(CurrentRecord, CurrentRecNo, format); }

}  // namespace folix

// A client record written to the list output, in each output format (the
// lines themselves: lists/list_lines.h).
#ifndef FOLIX_LISTING_LIST_RECORD_H_
#define FOLIX_LISTING_LIST_RECORD_H_

#include <cstdint>

#include "store/client_record.h"
#include "lists/list_lines.h"

namespace folix {

// Writes `record` in `format` to the list output (list_output.h). Format 3
// with nothing placed shows "DEF" and writes nothing.
void EmitClient(const ClientRecord& record, int32_t rec_no, uint8_t format);

// EmitClient of CurrentRecord and CurrentRecNo.
void EmitRecord(uint8_t format);

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_RECORD_H_

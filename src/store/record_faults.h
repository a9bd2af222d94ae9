// What is wrong with a stored client record, as the check and every reader
// of another program's records see it: each field's length byte within its
// field and no control character in its text, a RefNo from 1 to 65535, an
// entry date that exists or is blank.
// A record with a fault is damaged: it is reported, never stored again.
#ifndef FOLIX_STORE_RECORD_FAULTS_H_
#define FOLIX_STORE_RECORD_FAULTS_H_

#include <optional>
#include <string>
#include <vector>

#include "store/client_record.h"

namespace folix {

// One fault of a record.
struct RecordFault {
  std::string kind;  // "length byte", "control character", "RefNo", "EntryDate"
  std::string text;  // what is wrong, in words ("Name has length 200, above its 45")
};

// The faults of `record` (a client in use), in field order; empty when it
// is sound. Reads only the record's own 529 bytes.
std::vector<RecordFault> ClientRecordFaults(const ClientRecord& record);

// The first fault that makes `record`, read from another database, unfit
// to be stored: any but a RefNo out of range, which storing refuses by
// itself (kRefNoOutOfRange) and the entry form lets the user correct.
std::optional<RecordFault> DamageOf(const ClientRecord& record);

}  // namespace folix

#endif  // FOLIX_STORE_RECORD_FAULTS_H_

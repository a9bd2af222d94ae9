// Reading ahead the records a walk in key order is about to visit.
//
// A walk through an index meets the records in key order, which in a file
// filled in any other order is no order at all: one read per record. A
// window takes the record numbers of the next entries at once and reads
// them in record-number order, in runs of nearby records (a run also reads
// the few records between two wanted ones), so that a walk costs one
// transfer per run instead of one per client.
#ifndef FOLIX_STORE_RECORD_WINDOW_H_
#define FOLIX_STORE_RECORD_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data_file.h"
#include "store/client_record.h"

namespace folix {

class RecordWindow {
 public:
  // Reads the records of `refs` into the window; a number outside the data
  // file is not read (its record stays as it was). An I/O error is fatal,
  // as every engine read.
  void Read(RecordFile& data, const std::vector<int32_t>& refs);
  // The record of refs[i].
  const ClientRecord& Record(size_t i) const { return records_[i]; }

 private:
  std::vector<ClientRecord> records_;
  std::vector<size_t> order_;
  std::vector<ClientRecord> run_;
};

}  // namespace folix

#endif  // FOLIX_STORE_RECORD_WINDOW_H_

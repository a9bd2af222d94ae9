// Reading ahead the records a walk in key order is about to visit.
//
// A walk through an index meets the records in key order, which in a file
// filled in any other order is no order at all: one read per record. A
// window takes the record numbers of the next entries at once and reads
// them in record-number order, in runs of nearby records (a run also reads
// the few records between two wanted ones), so that a walk costs one
// transfer per run instead of one per client.
//
// A reader (a data file opened for reading only) takes the records from the
// file mapped instead, each one when it is asked for: one copy from the
// system's file cache straight into the record the caller reads, the next
// few records' bytes fetched meanwhile, none read twice.
#ifndef FOLIX_STORE_RECORD_WINDOW_H_
#define FOLIX_STORE_RECORD_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data_file.h"
#include "platform/mapped_file.h"
#include "store/client_record.h"

namespace folix {

// Entries of a window a reader takes from the mapped file: a walk sizes its
// windows by it. Reading by system calls wants larger windows.
inline constexpr size_t kMappedWindowRecords = 512;

class RecordWindow {
 public:
  // True when the windows of `data` are taken from the mapped file (a data
  // file opened for reading only); a walk sizes its windows by it.
  static bool ReadsMapped(const RecordFile& data) {
    return data.ReadOnly && data.RecordSize == sizeof(ClientRecord);
  }

  // Takes the record numbers of `refs` as the window's: a reader's records
  // are copied from the mapped file as they are asked for, others are read
  // now. A number outside the data file is not read (its record is not
  // asked for). An I/O error is fatal, as every engine read; so is a file
  // cut shorter than it was at its open. `data` must stay open while the
  // window's records are asked for.
  void Read(RecordFile& data, const std::vector<int32_t>& refs);
  // Copies the record of refs[i] (a record of the data file) into `*out`.
  void CopyRecord(size_t i, ClientRecord* out);
  // The record of refs[i], valid until the next call.
  const ClientRecord& Record(size_t i);

 private:
  // Reads the records of `refs` by system calls, in runs.
  void ReadRuns(RecordFile& data, const std::vector<int32_t>& refs);

  RecordFile* mapped_ = nullptr;  // the reader's file while its window is mapped
  std::vector<int32_t> refs_;
  ClientRecord current_;
  std::vector<ClientRecord> records_;
  std::vector<size_t> order_;
  std::vector<ClientRecord> run_;
};

}  // namespace folix

#endif  // FOLIX_STORE_RECORD_WINDOW_H_

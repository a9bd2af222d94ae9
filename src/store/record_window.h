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
// file mapped instead: each one a copy from the system's file cache, none
// read twice, where windows of runs read most of a file in random order
// once per window.
#ifndef FOLIX_STORE_RECORD_WINDOW_H_
#define FOLIX_STORE_RECORD_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data_file.h"
#include "platform/mapped_file.h"
#include "store/client_record.h"

namespace folix {

// Records of a window that a reader takes from the mapped file: as many as
// stay in the processor's cache (about 270 KiB) between their copy and
// their visit. Reading by system calls wants larger windows.
inline constexpr size_t kMappedWindowRecords = 512;

class RecordWindow {
 public:
  // True when the windows of `data` are taken from the mapped file (a data
  // file opened for reading only); a walk sizes its windows by it.
  static bool ReadsMapped(const RecordFile& data) {
    return data.ReadOnly && data.RecordSize == sizeof(ClientRecord);
  }

  // Reads the records of `refs` into the window; a number outside the data
  // file is not read (its record stays as it was). An I/O error is fatal,
  // as every engine read; so is a file cut shorter than it was at its open.
  void Read(RecordFile& data, const std::vector<int32_t>& refs);
  // The record of refs[i].
  const ClientRecord& Record(size_t i) const { return records_[i]; }

 private:
  // Copies the records of `refs` from the mapped file; false when the file
  // cannot be mapped or no longer holds them all.
  bool ReadMapped(RecordFile& data, const std::vector<int32_t>& refs);

  std::vector<ClientRecord> records_;
  std::vector<MappedPiece> pieces_;
  std::vector<size_t> order_;
  std::vector<ClientRecord> run_;
};

}  // namespace folix

#endif  // FOLIX_STORE_RECORD_WINDOW_H_

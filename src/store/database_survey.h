// What the data file of a database says its free chain and its indexes
// must hold, and whether they do.
//
// The data file is the authority: a record whose Link is 0 is a client in
// use, any other record is freed. After a run that did not end in order
// (the program killed between two flushes), the header of the data file
// still describes the free chain of the last flush, and the index files hold
// a mix of pages from before and after it. A survey reads every record once,
// in large blocks, and the checks below compare the header and each index
// against it, so that what is stale is found before anything is built on it.
#ifndef FOLIX_STORE_DATABASE_SURVEY_H_
#define FOLIX_STORE_DATABASE_SURVEY_H_

#include <cstdint>
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_file.h"
#include "engine/index_file.h"

namespace folix {

// Keys of the client indexes are at most this long.
inline constexpr size_t kSurveyKeyMax = 8;

// One entry of an index: its key and the record number it leads to. The key
// is packed into a number, its bytes from the most significant down, so that
// (packed, length) sorts exactly as the index orders keys: byte by byte,
// and a key that is the start of another before it.
struct SurveyEntry {
  uint64_t packed = 0;
  uint8_t length = 0;
  int32_t rec_no = 0;
  bool operator==(const SurveyEntry&) const = default;
  auto operator<=>(const SurveyEntry&) const = default;
};

// The entry of `key` (at most kSurveyKeyMax bytes; longer keys are cut) and
// `rec_no`.
SurveyEntry MakeSurveyEntry(std::string_view key, int32_t rec_no);

struct DataSurvey {
  // links[n]: the Link of record n (1..TotalRecords-1); links[0] unused.
  std::vector<int32_t> links;
  int32_t freed = 0;  // records whose Link is not 0
  // The entries each index holds when it is sound, in index order: one per
  // record in use, except a record whose RefNo an earlier record (lower
  // number) already has; that one is in no index, as a rebuild leaves it.
  std::vector<SurveyEntry> ref_entries;
  std::vector<SurveyEntry> date_entries;
  std::vector<SurveyEntry> name_entries;
};

// Reads every record of the open client data file `data`. An I/O error is
// fatal, as every engine read after an open.
DataSurvey SurveyDataFile(RecordFile& data);

// True when the header's FirstFree and FreeCount describe exactly the freed
// records: the chain from FirstFree runs through freed records only, each
// once, inside the file, and ends with -1 after FreeCount records, which
// are all the freed records there are.
bool FreeChainMatches(const RecordFile& data, const DataSurvey& survey);

// Makes the in-memory header of `data` describe the freed records (the
// caller flushes it). When the freed records' links form one chain, as they
// do after a crash (each freed record links to the one freed before it), the
// chain is kept as it is and only its head and length are taken over, so
// records are reused in the order they were freed. Otherwise the freed
// records are linked anew in ascending order, their client data kept.
void RepairFreeChain(RecordFile& data, DataSurvey& survey);

// True when `index` is sound (engine's index check) and holds exactly
// `expected`. Reads pages without ending the program on damage.
bool IndexMatches(IndexTree& index, const std::vector<SurveyEntry>& expected);

}  // namespace folix

#endif  // FOLIX_STORE_DATABASE_SURVEY_H_

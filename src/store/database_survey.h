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

#include <climits>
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

// The mark `links` holds for a record that was never written (all zero
// bytes): it counts as freed, and no chain runs through it, so the repair
// puts it on the chain of freed records.
inline constexpr int32_t kNeverWrittenLink = INT32_MIN;

struct DataSurvey {
  // links[n]: the Link of record n (1..TotalRecords-1), kNeverWrittenLink
  // for a record never written; links[0] unused.
  std::vector<int32_t> links;
  int32_t freed = 0;  // records whose Link is not 0, the never written too
  int32_t never_written = 0;  // records of all zero bytes
  // The records the file keeps once what was never written at its end is
  // cut: TotalRecords less the never-written records after the last one
  // that was written.
  int32_t written_end = 1;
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

// The surveys this process has taken so far: what the tests and the
// benchmarks that show whether an open surveyed count.
int64_t SurveysTaken();

// True when the data file ends with what was never written: a partial
// record, or records of all zero bytes after the last one written.
bool HasUnwrittenTail(RecordFile& data, const DataSurvey& survey);

// Cuts that tail off the data file, so that it ends with its last record
// that was written (the survey is brought in line). Fatal on an I/O error.
void CutUnwrittenTail(RecordFile& data, DataSurvey& survey);

// True when the data file's header keeps a root page, which a data file
// never has (0); ClearRootPage sets it back (written at the next flush).
inline bool HasRootPage(const RecordFile& data) { return data.RootPage != 0; }
inline void ClearRootPage(RecordFile& data) { data.RootPage = 0; }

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

// True when the data file needs no repair: no unwritten tail, no root page,
// a free chain that matches.
bool DataFileSound(RecordFile& data, const DataSurvey& survey);

// What RepairDataFile did.
struct DataRepairs {
  bool tail_cut = false;      // an unwritten tail was cut off
  bool root_cleared = false;  // a root page in the header was cleared
  bool chain_repaired = false;  // the free chain was made to match
  int32_t never_written_freed = 0;  // never-written records put on the chain
  bool Any() const { return tail_cut || root_cleared || chain_repaired; }
};

// Repairs the data file by the survey: cuts its unwritten tail, clears a
// root page and makes the free chain describe the freed records (the never
// written ones put on it). The caller flushes.
DataRepairs RepairDataFile(RecordFile& data, DataSurvey& survey);

// True when `index` is sound (engine's index check) and holds exactly
// `expected`. Reads pages without ending the program on damage.
bool IndexMatches(IndexTree& index, const std::vector<SurveyEntry>& expected);

}  // namespace folix

#endif  // FOLIX_STORE_DATABASE_SURVEY_H_

// Surveying the data file and checking the free chain and the indexes
// against it.
#include "store/database_survey.h"

#include <algorithm>

#include "engine/engine_error.h"
#include "engine/index_check.h"
#include "engine/read_ahead.h"
#include "platform/dos_file.h"
#include "store/client_record.h"

namespace folix {

namespace {

// Records read with one system call.
constexpr int kSurveyBlock = 128;

// Reads records [first, first + count) of `data` into `block`; fatal on an
// I/O error.
void ReadBlock(RecordFile& data, int32_t first, int count, ClientRecord* block) {
  int got = 0;
  int rc = SeekRecord(data.file, first);
  if (rc == kIoOk) rc = ReadRecords(data.file, block, count, &got);
  if (rc == kIoOk && got != count) rc = kIoShortRead;
  EngineError = static_cast<uint16_t>(rc);
  CheckIo(data, first);
}

// Drops from the RefNo entries every record whose RefNo a lower-numbered
// record has, and returns the numbers dropped, ascending.
std::vector<int32_t> DropDuplicateRefNos(std::vector<SurveyEntry>* entries) {
  std::vector<int32_t> dropped;
  std::vector<SurveyEntry> kept;
  kept.reserve(entries->size());
  for (SurveyEntry& e : *entries) {
    if (!kept.empty() && kept.back().packed == e.packed && kept.back().length == e.length) {
      dropped.push_back(e.rec_no);
    } else {
      kept.push_back(std::move(e));
    }
  }
  *entries = std::move(kept);
  std::sort(dropped.begin(), dropped.end());
  return dropped;
}

// Removes the entries of the records in `dropped` (ascending) and sorts the
// rest in index order.
void DropAndSort(std::vector<SurveyEntry>* entries, const std::vector<int32_t>& dropped) {
  if (!dropped.empty()) {
    std::erase_if(*entries, [&](const SurveyEntry& e) {
      return std::binary_search(dropped.begin(), dropped.end(), e.rec_no);
    });
  }
  std::sort(entries->begin(), entries->end());
}

// Walks the chain from `head` over the surveyed links: the number of
// records on it, or -1 when it leaves the freed records, runs outside the
// file, runs longer than `limit` (a cycle) or does not end with -1.
int32_t ChainLength(const DataSurvey& survey, int32_t head, int32_t limit) {
  const int32_t total = static_cast<int32_t>(survey.links.size());
  int32_t steps = 0;
  for (int32_t n = head; n != -1; n = survey.links[n]) {
    if (n < 1 || n >= total || survey.links[n] == 0) return -1;
    if (++steps > limit) return -1;
  }
  return steps;
}

// The one freed record no other freed record links to, or -1 when there is
// none or more than one.
int32_t SoleChainHead(const DataSurvey& survey) {
  const int32_t total = static_cast<int32_t>(survey.links.size());
  std::vector<bool> linked_to(survey.links.size(), false);
  for (int32_t n = 1; n < total; ++n) {
    int32_t to = survey.links[n];
    if (to != 0 && to >= 1 && to < total) linked_to[to] = true;
  }
  int32_t head = -1;
  for (int32_t n = 1; n < total; ++n) {
    if (survey.links[n] == 0 || linked_to[n]) continue;
    if (head != -1) return -1;
    head = n;
  }
  return head;
}

// Links the freed records anew, lowest first, keeping their client data.
void RelinkAscending(RecordFile& data, DataSurvey& survey) {
  const int32_t total = static_cast<int32_t>(survey.links.size());
  ClientRecord record;
  int32_t next = -1;
  for (int32_t n = total - 1; n >= 1; --n) {
    if (survey.links[n] == 0) continue;
    if (survey.links[n] != next) {
      ReadRecord(data, n, &record);
      record.SetLink(next);
      WriteRecord(data, n, &record);
      survey.links[n] = next;
    }
    next = n;
  }
  data.FirstFree = next;
}

}  // namespace

SurveyEntry MakeSurveyEntry(std::string_view key, int32_t rec_no) {
  SurveyEntry e;
  e.length = static_cast<uint8_t>(std::min(key.size(), kSurveyKeyMax));
  for (size_t i = 0; i < kSurveyKeyMax; ++i) {
    uint8_t byte = i < e.length ? static_cast<uint8_t>(key[i]) : 0;
    e.packed = (e.packed << 8) | byte;
  }
  e.rec_no = rec_no;
  return e;
}

namespace {

int64_t surveys_taken = 0;

}  // namespace

int64_t SurveysTaken() { return surveys_taken; }

DataSurvey SurveyDataFile(RecordFile& data) {
  ++surveys_taken;
  DataSurvey survey;
  const int32_t total = std::max<int32_t>(data.TotalRecords, 1);
  survey.links.assign(static_cast<size_t>(total), 0);
  std::vector<ClientRecord> block(kSurveyBlock);
  survey.written_end = 1;
  for (int32_t first = 1; first < total; first += kSurveyBlock) {
    int count = static_cast<int>(std::min<int32_t>(kSurveyBlock, total - first));
    ReadBlock(data, first, count, block.data());
    for (int i = 0; i < count; ++i) {
      const ClientRecord& record = block[static_cast<size_t>(i)];
      int32_t n = first + i;
      if (IsNeverWritten(record)) {
        survey.links[static_cast<size_t>(n)] = kNeverWrittenLink;
        ++survey.never_written;
        ++survey.freed;
        continue;
      }
      survey.written_end = n + 1;
      survey.links[static_cast<size_t>(n)] = record.Link();
      if (record.Link() != 0) {
        ++survey.freed;
        continue;
      }
      ClientKeys keys = KeysOf(record);
      survey.ref_entries.push_back(MakeSurveyEntry(keys.ref_no, n));
      survey.date_entries.push_back(MakeSurveyEntry(keys.date, n));
      survey.name_entries.push_back(MakeSurveyEntry(keys.name, n));
    }
  }
  std::sort(survey.ref_entries.begin(), survey.ref_entries.end());
  std::vector<int32_t> dropped = DropDuplicateRefNos(&survey.ref_entries);
  DropAndSort(&survey.date_entries, dropped);
  DropAndSort(&survey.name_entries, dropped);
  return survey;
}

bool HasUnwrittenTail(RecordFile& data, const DataSurvey& survey) {
  int64_t bytes = 0;
  EngineError = static_cast<uint16_t>(FileSizeBytes(data.file, &bytes));
  CheckIo(data, 0);
  return survey.written_end < data.TotalRecords ||
         bytes != static_cast<int64_t>(data.TotalRecords) * data.RecordSize;
}

void CutUnwrittenTail(RecordFile& data, DataSurvey& survey) {
  const int32_t keep = std::max<int32_t>(survey.written_end, 1);
  for (int32_t n = keep; n < static_cast<int32_t>(survey.links.size()); ++n) {
    --survey.never_written;
    --survey.freed;
  }
  survey.links.resize(static_cast<size_t>(keep));
  ReadAheadForget(data);
  EngineError = static_cast<uint16_t>(TruncateRecords(data.file, keep));
  data.Uncommitted = true;  // the cut is committed with the next flush
  CheckIo(data, keep);
  data.TotalRecords = keep;
}

bool FreeChainMatches(const RecordFile& data, const DataSurvey& survey) {
  if (data.FreeCount != survey.freed) return false;
  return ChainLength(survey, data.FirstFree, survey.freed) == survey.freed;
}

void RepairFreeChain(RecordFile& data, DataSurvey& survey) {
  data.FreeCount = survey.freed;
  if (survey.freed == 0) {
    data.FirstFree = -1;
    return;
  }
  int32_t head = SoleChainHead(survey);
  if (head != -1 && ChainLength(survey, head, survey.freed) == survey.freed) {
    data.FirstFree = head;
    return;
  }
  RelinkAscending(data, survey);
}

bool DataFileSound(RecordFile& data, const DataSurvey& survey) {
  return !HasUnwrittenTail(data, survey) && !HasRootPage(data) && FreeChainMatches(data, survey);
}

DataRepairs RepairDataFile(RecordFile& data, DataSurvey& survey) {
  DataRepairs done;
  if (HasUnwrittenTail(data, survey)) {
    CutUnwrittenTail(data, survey);
    done.tail_cut = true;
  }
  if (HasRootPage(data)) {
    ClearRootPage(data);
    done.root_cleared = true;
  }
  if (!FreeChainMatches(data, survey)) {
    done.never_written_freed = survey.never_written;
    RepairFreeChain(data, survey);
    done.chain_repaired = true;
  }
  return done;
}

bool IndexMatches(IndexTree& index, const std::vector<SurveyEntry>& expected) {
  size_t seen = 0;
  bool same = true;
  std::vector<std::string> findings =
      CheckIndex(index, [&](std::string_view key, int32_t ref) {
        if (same && key.size() <= kSurveyKeyMax && seen < expected.size() &&
            expected[seen] == MakeSurveyEntry(key, ref)) {
          ++seen;
        } else {
          same = false;
        }
      });
  return findings.empty() && same && seen == expected.size();
}

}  // namespace folix

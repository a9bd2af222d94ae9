// Verifying the four files of a client database.
#include "store/database_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "base/dates.h"
#include "store/record_faults.h"
#include "engine/engine_error.h"
#include "engine/index_check.h"
#include "engine/index_file.h"
#include "engine/index_search.h"
#include "engine/page_buffer.h"
#include "platform/dos_names.h"
#include "platform/files.h"
#include "store/client_record.h"
#include "store/database_files.h"
#include "store/close_mark.h"
#include "store/store_guard.h"

namespace folix {
namespace {

// At most this many findings of one kind are listed; the rest are counted.
constexpr int kListedPerKind = 20;

// Findings grouped by kind, so that one fault repeated over thousands of
// records is listed a few times and then counted.
class Findings {
 public:
  void Add(const std::string& kind, const std::string& text) {
    int& n = counts_[kind];
    if (++n <= kListedPerKind) lines_.push_back(text);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = lines_;
    for (const auto& [kind, n] : counts_) {
      if (n > kListedPerKind) {
        lines.push_back("... and " + std::to_string(n - kListedPerKind) +
                        " more: " + kind);
      }
    }
    return lines;
  }

 private:
  std::vector<std::string> lines_;
  std::map<std::string, int> counts_;
};

std::string Quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

// The header and size of one file as raw bytes, before the engine opens it
// (which would end the program on a wrong size). True when it can be opened.
bool HeaderHolds(const std::string& name, uint32_t record_size,
                 Findings& findings) {
  // Only a regular file is read: a FIFO of that name would never answer.
  std::ifstream in;
  if (FileExists(name)) in.open(ResolveDosName(name), std::ios::binary);
  if (!in.is_open() || !in) {
    findings.Add("missing file", name + ": the file is missing or cannot be read");
    return false;
  }
  std::string record0(record_size, '\0');
  in.read(record0.data(), record_size);
  if (static_cast<uint32_t>(in.gcount()) < record_size) {
    findings.Add("short file", name + ": shorter than its header record of " +
                                   std::to_string(record_size) + " bytes");
    return false;
  }
  uint16_t stored = static_cast<uint16_t>(static_cast<uint8_t>(record0[12]) |
                                          static_cast<uint8_t>(record0[13]) << 8);
  if (stored != record_size) {
    findings.Add("record size", name + ": the header gives record size " +
                                    std::to_string(stored) + ", expected " +
                                    std::to_string(record_size));
    return false;
  }
  if (std::any_of(record0.begin() + kFileHeaderSize, record0.end(),
                  [](char c) { return c != 0; })) {
    findings.Add("header", name + ": the header record holds bytes after its 14");
  }
  in.seekg(0, std::ios::end);
  int64_t size = static_cast<int64_t>(in.tellg());
  if (size % record_size != 0) {
    findings.Add("size", name + ": its size of " + std::to_string(size) +
                             " bytes is not a whole number of records");
  }
  return true;
}

// An entry of an index: its key and record number.
using Entry = std::pair<std::string, int32_t>;

// What the data file says the three indexes must hold.
struct Expected {
  std::vector<Entry> keys[3];  // RefNo, date, name
};

// The fields of a client in use; records its keys.
void CheckClient(int32_t n, const ClientRecord& r, Findings& findings,
                 Expected& expected) {
  const std::string at = "record " + std::to_string(n) + ": ";
  for (const RecordFault& fault : ClientRecordFaults(r)) findings.Add(fault.kind, at + fault.text);
  ClientKeys keys = KeysOf(r);
  expected.keys[0].emplace_back(keys.ref_no, n);
  expected.keys[1].emplace_back(keys.date, n);
  expected.keys[2].emplace_back(keys.name, n);
}

// The clients in use, beside a writer: the header and the chain of freed
// records are as it last wrote them, so only the clients' fields count.
void CheckRecordsOnly(RecordFile& data, Findings& findings, Expected& expected,
                      DatabaseCheck& result) {
  ClientRecord r;
  for (int32_t n = 1; n < RecordCount(data); ++n) {
    ReadRecord(data, n, &r);
    if (IsNeverWritten(r)) continue;
    if (r.Link() != 0) {
      ++result.freed;
      continue;
    }
    ++result.clients;
    CheckClient(n, r, findings, expected);
  }
}

// Reads every record; a record is in use when its Link is 0, and every other
// one must be on the chain of freed records.
void CheckData(RecordFile& data, const std::string& name, Findings& findings,
               Expected& expected, DatabaseCheck& result) {
  if (result.writer_open) {
    CheckRecordsOnly(data, findings, expected, result);
    return;
  }
  std::vector<std::string> chain_findings;
  std::vector<int32_t> freed;
  CheckFreeChain(data, chain_findings, &freed);
  for (const std::string& f : chain_findings) findings.Add("free chain", name + ": " + f);
  std::vector<bool> on_chain(static_cast<size_t>(RecordCount(data)), false);
  for (int32_t n : freed) on_chain[static_cast<size_t>(n)] = true;
  result.freed = static_cast<int32_t>(freed.size());
  ClientRecord r;
  for (int32_t n = 1; n < RecordCount(data); ++n) {
    ReadRecord(data, n, &r);
    if (IsNeverWritten(r) && !on_chain[static_cast<size_t>(n)]) {
      findings.Add("never written", name + ": record " + std::to_string(n) +
                                        " is all zero bytes, never written: no client "
                                        "(the repair frees it)");
      continue;
    }
    bool in_use = r.Link() == 0;
    if (in_use && on_chain[static_cast<size_t>(n)]) {
      findings.Add("in use and freed", name + ": record " + std::to_string(n) +
                                           " is in use (Link 0) but on the chain of freed records");
    } else if (!in_use && !on_chain[static_cast<size_t>(n)] && chain_findings.empty()) {
      findings.Add("lost record", name + ": record " + std::to_string(n) + " is marked freed (Link " +
                                      std::to_string(r.Link()) +
                                      ") but not on the chain of freed records");
    }
    if (!in_use) continue;
    ++result.clients;
    CheckClient(n, r, findings, expected);
  }
  if (chain_findings.empty() && UsedCount(data) != result.clients) {
    findings.Add("count", name + ": the header counts " + std::to_string(UsedCount(data)) +
                              " records in use, the file holds " +
                              std::to_string(result.clients));
  }
}

// Orders entries as an index with duplicates does: key bytes as unsigned
// values, then record number.
bool EntryBefore(const Entry& a, const Entry& b) {
  int c = CompareKeys(a.first, b.first, a.second, b.second, true);
  return c < 0;
}

// Compares what an index holds with what it must hold.
void CompareEntries(const std::string& name, std::vector<Entry> want,
                    std::vector<Entry> have, Findings& findings) {
  std::sort(want.begin(), want.end(), EntryBefore);
  std::sort(have.begin(), have.end(), EntryBefore);
  std::vector<Entry> missing, extra;
  std::set_difference(want.begin(), want.end(), have.begin(), have.end(),
                      std::back_inserter(missing), EntryBefore);
  std::set_difference(have.begin(), have.end(), want.begin(), want.end(),
                      std::back_inserter(extra), EntryBefore);
  for (const Entry& e : missing) {
    findings.Add(name + " missing keys", name + ": no key " + Quoted(e.first) +
                                             " for record " + std::to_string(e.second));
  }
  for (const Entry& e : extra) {
    findings.Add(name + " extra keys", name + ": key " + Quoted(e.first) + " for record " +
                                           std::to_string(e.second) +
                                           ", which is no client in use with that key");
  }
}

// Two clients in use with one RefNo: the RefNo index can hold only one.
void CheckUniqueRefNos(std::vector<Entry> refs, Findings& findings) {
  std::sort(refs.begin(), refs.end());
  for (size_t i = 1; i < refs.size(); ++i) {
    if (refs[i].first == refs[i - 1].first) {
      findings.Add("duplicate RefNo", "records " + std::to_string(refs[i - 1].second) + " and " +
                                          std::to_string(refs[i].second) + " share RefNo " +
                                          Quoted(refs[i].first));
    }
  }
}

// One index: its header, its tree, and (when `want` is given) its entries.
void CheckOneIndex(IndexTree& index, const std::string& name, int key_length,
                   bool duplicates, const std::vector<Entry>* want,
                   Findings& findings, int32_t* key_count) {
  if (!HeaderHolds(name, PageSizeFor(key_length), findings)) return;
  OpenIndexFile(index, name, key_length, duplicates, OpenMode{FileLock::kNone, true});
  if (!EngineOk) {
    findings.Add("missing file", name + ": cannot be opened (" + EngineErrorText(EngineError) + ")");
    return;
  }
  std::vector<Entry> have;
  std::vector<std::string> tree = CheckIndex(index, [&have](std::string_view key, int32_t ref) {
    have.emplace_back(std::string(key), ref);
  });
  for (const std::string& f : tree) findings.Add(name + " tree", name + ": " + f);
  *key_count = static_cast<int32_t>(have.size());
  if (tree.empty() && want != nullptr) CompareEntries(name, *want, have, findings);
  ForgetIndexPages(index);
  ClearRecordFile(index);
}

// The check of the files of `files`, which are closed at the start and at
// the end; CheckDatabase runs it guarded.
StoreStatus CheckFiles(const DatabaseFiles& files, std::string_view base, Findings& findings,
                       DatabaseCheck& result) {
  const std::string data_name = DataFileName(base);
  const OpenMode reading{FileLock::kNone, true};
  RecordFile& data = files.data;
  Expected expected;
  bool data_ok = HeaderHolds(data_name, kClientRecordSize, findings);
  if (data_ok) {
    OpenDataFile(data, data_name, kClientRecordSize, reading);
    data_ok = EngineOk;
    if (!data_ok) findings.Add("missing file", data_name + ": cannot be opened");
  }
  if (data_ok && data.RootPage != 0 && !result.writer_open) {
    findings.Add("root page", data_name + ": the header names root page " +
                                  std::to_string(data.RootPage) +
                                  ", which a data file never has (the repair clears it)");
  }
  if (data_ok) {
    CheckData(data, data_name, findings, expected, result);
    CheckUniqueRefNos(expected.keys[0], findings);
  }
  struct { IndexTree* index; std::string name; int key_length; bool duplicates; } indexes[3] = {
      {&files.ref_index, RefIndexFileName(base), kRefNoKeyLength, false},
      {&files.date_index, DateIndexFileName(base), kDateKeyLength, true},
      {&files.name_index, NameIndexFileName(base), kNameKeyLength, true},
  };
  for (int i = 0; i < 3 && !result.writer_open; ++i) {
    CheckOneIndex(*indexes[i].index, indexes[i].name, indexes[i].key_length,
                  indexes[i].duplicates, data_ok ? &expected.keys[i] : nullptr,
                  findings, &result.index_keys[i]);
  }
  ClearRecordFile(data);
  return StoreOutcome::kDone;
}

}  // namespace

DatabaseCheck CheckDatabase(std::string_view base) {
  DatabaseCheck result;
  Findings findings;
  // The shared lock for the whole check, taken before any byte is read.
  DosFile guard;
  AssignFile(guard, DataFileName(base));
  result.writer_open =
      ResetFile(guard, 1, OpenMode{FileLock::kShared, true}) == kIoSharingViolation;
  result.closed_in_order = !result.writer_open && ClosedInOrder(base);
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles files{data, ref_index, date_index, name_index};
  result.status = Guarded(files, [&] { return CheckFiles(files, base, findings, result); });
  EngineOk = true;
  result.findings = findings.Lines();
  return result;
}

}  // namespace folix

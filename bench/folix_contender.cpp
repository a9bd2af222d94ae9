#include "folix_contender.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clients.h"
#include "engine/engine.h"

namespace folix::bench {

namespace {

// A fatal engine error ends the benchmark with the engine's report.
void ReportFatal(const FatalReport& report) {
  std::fprintf(stderr, "engine_bench: engine error %u: %s (file %s, record %d)\n",
               report.code, report.text.c_str(), report.file_name.c_str(),
               report.record);
  std::exit(1);
}

class FolixContender : public Contender {
 public:
  FolixContender() {
    if (!EngineReady()) InitEngine();
    FatalReportHook = ReportFatal;
  }
  ~FolixContender() override { Close(); }

  const char* Name() const override { return "folix"; }

  void Create(const std::string& dir) override {
    base_ = dir + "/BENCH";
    CreateDataFile(data_, base_ + ".DBC", kClientRecordSize);
    CreateIndexes();
  }

  void Close() override {
    CloseDataFile(data_);
    CloseIndexFile(ref_index_);
    CloseIndexFile(date_index_);
    CloseIndexFile(name_index_);
  }

  void Begin() override {}

  // What the client database does every fifth change: all four files
  // written back and committed.
  void Settle() override {
    FlushDataFile(data_);
    FlushIndexFile(ref_index_);
    FlushIndexFile(name_index_);
    FlushIndexFile(date_index_);
  }

  // Stores each client as the entry form's insert does: the RefNo checked
  // for range and duplicates, the record stored (a freed one reused first),
  // then its RefNo, name and date keys.
  uint64_t Insert(const std::vector<ClientRecord>& clients) override {
    uint64_t stored = 0;
    for (const ClientRecord& c : clients) {
      uint32_t number;
      if (!ParseRefNo(FieldText(c, ClientField::kRefNo), &number) ||
          number < 1 || number > kMaxRefNo)
        continue;
      record_ = c;
      int32_t ref = 0;
      key_.assign(FieldText(record_, ClientField::kRefNo));
      FindExact(ref_index_, ref, key_);
      if (EngineOk) continue;
      record_.SetLink(0);
      EngineOk = true;
      NewRecord(data_, ref, &record_);
      if (!EngineOk) continue;
      InsertKeys(ref);
      ++stored;
    }
    return stored;
  }

  uint64_t Lookup(const std::vector<std::string>& ref_nos) override {
    uint64_t hash = kHashStart;
    for (const std::string& ref_no : ref_nos) {
      int32_t ref = 0;
      key_.assign(ref_no);
      FindExact(ref_index_, ref, key_);
      if (!EngineOk) continue;
      ReadRecord(data_, ref, &record_);
      hash = FoldHash(hash, TrimmedField(record_, ClientField::kName));
    }
    return hash;
  }

  uint64_t WalkByName() override {
    uint64_t hash = kHashStart;
    int32_t ref = 0;
    ResetCursor(name_index_);
    for (;;) {
      StepNext(name_index_, ref, key_);
      if (!EngineOk) break;
      ReadRecord(data_, ref, &record_);
      hash = FoldHash(hash, FieldText(record_, ClientField::kRefNo));
    }
    return hash;
  }

  // Deletes each client as the scan screen does once it shows the client:
  // found by RefNo and read, its three keys removed, the record put at the
  // head of the freed chain and written again with its data.
  uint64_t Delete(const std::vector<std::string>& ref_nos) override {
    uint64_t deleted = 0;
    for (const std::string& ref_no : ref_nos) {
      int32_t ref = 0;
      key_.assign(ref_no);
      FindExact(ref_index_, ref, key_);
      if (!EngineOk) continue;
      ReadRecord(data_, ref, &record_);
      RemoveKeys(ref);
      record_.SetLink(data_.FirstFree);
      FreeRecord(data_, ref);
      WriteRecord(data_, ref, &record_);
      ++deleted;
    }
    return deleted;
  }

  // Rebuilds the three indexes as the utility does: new empty index files,
  // then every record in use keyed again in record order, a RefNo met twice
  // keeping only its first record.
  uint64_t RebuildIndexes() override {
    CloseIndexFile(ref_index_);
    CloseIndexFile(date_index_);
    CloseIndexFile(name_index_);
    CreateIndexes();
    int32_t total = RecordCount(data_);
    for (int32_t n = 1; n < total; ++n) {
      ReadRecord(data_, n, &record_);
      if (record_.Link() != 0) continue;
      int32_t scratch = 0;
      key_.assign(FieldText(record_, ClientField::kRefNo));
      FindExact(ref_index_, scratch, key_);
      if (EngineOk) continue;
      InsertKeys(n);
    }
    return 0;
  }

  uint64_t CheckRefIndex() override {
    uint64_t hash = kHashStart;
    uint64_t count = 0;
    int32_t ref = 0;
    ResetCursor(ref_index_);
    for (;;) {
      StepNext(ref_index_, ref, key_);
      if (!EngineOk) break;
      hash = FoldHash(hash, key_);
      ++count;
    }
    return FoldHash(hash, std::to_string(count));
  }

 private:
  void CreateIndexes() {
    CreateIndexFile(ref_index_, base_ + ".IXR", kRefNoKeyLength, false);
    CreateIndexFile(date_index_, base_ + ".IXD", kDateKeyLength, true);
    CreateIndexFile(name_index_, base_ + ".IXN", kNameKeyLength, true);
  }

  // The three keys of record_, stored as record number `ref`.
  void InsertKeys(int32_t ref) {
    int32_t r = ref;
    key_.assign(FieldText(record_, ClientField::kRefNo));
    InsertKey(ref_index_, r, key_);
    r = ref;
    key_ = NameKey(FieldText(record_, ClientField::kName));
    InsertKey(name_index_, r, key_);
    r = ref;
    key_.assign(FieldText(record_, ClientField::kEntryDate));
    InsertKey(date_index_, r, key_);
  }

  void RemoveKeys(int32_t ref) {
    int32_t r = ref;
    key_.assign(FieldText(record_, ClientField::kRefNo));
    RemoveKey(ref_index_, r, key_);
    r = ref;
    key_ = NameKey(FieldText(record_, ClientField::kName));
    RemoveKey(name_index_, r, key_);
    r = ref;
    key_.assign(FieldText(record_, ClientField::kEntryDate));
    RemoveKey(date_index_, r, key_);
  }

  std::string base_;
  RecordFile data_;
  IndexTree ref_index_, date_index_, name_index_;
  ClientRecord record_;
  std::string key_;
};

}  // namespace

std::unique_ptr<Contender> NewFolixContender() {
  return std::make_unique<FolixContender>();
}

}  // namespace folix::bench

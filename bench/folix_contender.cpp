#include "folix_contender.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clients.h"
#include "bench_database.h"
#include "bench_limits.h"
#include "engine/engine.h"
#include "engine/page_buffer.h"
#include "store/client_store.h"
#include "store/client_walk.h"
#include "store/database_files.h"
#include "store/index_rebuild.h"

namespace folix::bench {

namespace {

[[noreturn]] void StoreFailure(const char* what) {
  std::fprintf(stderr, "engine_bench: folix: %s failed\n", what);
  std::exit(1);
}

// Works through the program's own store path (client_store.h) on four
// files of its own, as the program does on the current database.
class FolixContender : public Contender {
 public:
  FolixContender() {
    StartBenchEngine(kEnginePageBufferBytes);
  }
  ~FolixContender() override { Close(); }

  const char* Name() const override { return "folix"; }

  void Create(const std::string& dir) override {
    base_ = dir + "/BENCH";
    CreateDatabaseFiles(files_, base_);
    if (!EngineOk) StoreFailure("creating the database");
  }

  void Close() override { CloseDatabaseFiles(files_); }

  // Each record reaches the operating system as it is stored, whatever the
  // workload; the rebuild commits its new index files itself.
  void Begin(Commit) override {}

  // What the client database does every fifth change: all four files
  // written back and committed.
  void Settle() override { FlushDatabaseFiles(files_); }

  // Stores each client as the entry form's insert does.
  uint64_t Insert(const std::vector<ClientRecord>& clients) override {
    uint64_t stored = 0;
    for (const ClientRecord& c : clients) {
      record_ = c;
      int32_t rec_no = 0;
      if (InsertClient(files_, &record_, &rec_no) == StoreOutcome::kDone)
        ++stored;
    }
    return stored;
  }

  uint64_t Lookup(const std::vector<std::string>& ref_nos) override {
    uint64_t hash = kHashStart;
    for (const std::string& ref_no : ref_nos) {
      uint32_t number = 0;
      int32_t rec_no = 0;
      if (ParseRefNo(ref_no, &number) &&
          FindClientByRefNo(files_, number, &record_, &rec_no))
        hash = FoldHash(hash, TrimmedField(record_, ClientField::kName));
    }
    return hash;
  }

  // Every client in name order, as the lists and the export walk them.
  uint64_t WalkByName() override {
    uint64_t hash = kHashStart;
    const ClientVisit visit = [&hash](const ClientRecord& record, int32_t) {
      hash = FoldHash(hash, FieldText(record, ClientField::kRefNo));
      return true;
    };
    if (!WalkClients(files_, SortOrder::kName, visit).Done()) StoreFailure("the walk");
    return hash;
  }

  // Finds each client by RefNo and stores it changed, as the entry form's
  // modify does.
  uint64_t Modify(const std::vector<ClientRecord>& changed) override {
    uint64_t modified = 0;
    for (const ClientRecord& c : changed) {
      uint32_t number = 0;
      int32_t rec_no = 0;
      if (!ParseRefNo(FieldText(c, ClientField::kRefNo), &number) ||
          !FindClientByRefNo(files_, number, &record_, &rec_no).Done()) {
        continue;
      }
      ClientRecord edited = record_;
      edited.Name = c.Name;
      edited.BusinessPhone = c.BusinessPhone;
      if (ModifyClient(files_, record_, &edited, rec_no).Done()) ++modified;
    }
    return modified;
  }

  // Finds each client by RefNo and deletes it as the scan screen does.
  uint64_t Delete(const std::vector<std::string>& ref_nos) override {
    uint64_t deleted = 0;
    for (const std::string& ref_no : ref_nos) {
      int32_t rec_no = 0;
      key_.assign(ref_no);
      FindExact(files_.ref_index, rec_no, key_);
      if (EngineOk &&
          DeleteClient(files_, rec_no, nullptr) == StoreOutcome::kDone)
        ++deleted;
    }
    return deleted;
  }

  // The three indexes built anew under temporary names, committed and
  // renamed into place, as folixdb rebuild and the utility menu do.
  uint64_t RebuildIndexes() override {
    if (!RebuildIndexFiles(files_, base_).status.Done()) StoreFailure("the rebuild");
    return 0;
  }

  uint64_t CheckRefIndex() override {
    uint64_t hash = kHashStart;
    uint64_t count = 0;
    int32_t rec_no = 0;
    ResetCursor(files_.ref_index);
    for (;;) {
      StepNext(files_.ref_index, rec_no, key_);
      if (!EngineOk) break;
      hash = FoldHash(hash, key_);
      ++count;
    }
    return FoldHash(hash, std::to_string(count));
  }

 private:
  std::string base_;
  RecordFile data_;
  IndexTree ref_index_, date_index_, name_index_;
  DatabaseFiles files_{data_, ref_index_, date_index_, name_index_};
  ClientRecord record_;
  std::string key_;
};

}  // namespace

std::unique_ptr<Contender> NewFolixContender() {
  return std::make_unique<FolixContender>();
}

}  // namespace folix::bench

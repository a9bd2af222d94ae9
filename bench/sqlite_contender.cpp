/*
 * Runs the benchmark's workloads on one SQLite connection through six prepared statements. Begin
 * and Settle bracket a workload and decide how its changes are committed; the methods between them
 * bind, step and reset their statements. Lookups, walks and the index check fold what they read
 * into a hash, as the engine's contender does, so that the results can be compared. The statements
 * depend on the table and its indexes: they are prepared once these exist and finalised before the
 * indexes are dropped or the connection closes.
 */
#include "sqlite_contender.h"

#include <string>

#include "bench_clients.h"
#include "sqlite_clients.h"

namespace folix::bench {

namespace {

constexpr const char* kFast = "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;";
constexpr const char* kOnDisk = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;";

class SqliteContender : public Contender {
 public:
  ~SqliteContender() override { Close(); }

  const char* Name() const override { return "sqlite"; }

  void Create(const std::string& dir) override {
    db_.Open(dir + "/clients.db");
    db_.Exec(kFast);
    CreateClientTable(db_);
    PrepareStatements();
  }

  void Close() override {
    FinalizeStatements();
    db_.Close();
  }

  void Begin(Commit commit) override {
    commit_ = commit;
    // This transaction stays open until Settle commits it. Under kDurable none is opened, so each
    // changing statement commits by itself, with its journal and syncs on disk.
    if (commit == Commit::kOneTransaction) db_.Exec("BEGIN");
    if (commit == Commit::kDurable) db_.Exec(kOnDisk);
  }

  void Settle() override {
    // Needs a Begin before it: commit_ starts as kOneTransaction, and a COMMIT with no open
    // transaction fails and ends the run.
    if (commit_ == Commit::kOneTransaction) db_.Exec("COMMIT");
    if (commit_ == Commit::kDurable) db_.Exec(kFast);
  }

  uint64_t Insert(const std::vector<ClientRecord>& clients) override {
    std::string name_key;
    for (const ClientRecord& c : clients) {
      BindClient(insert_.get(), c, &name_key);
      insert_.Done("insert");
    }
    // A refused row, such as a duplicate RefNo, ends the benchmark in Done, so reaching this line
    // means that all were stored.
    return clients.size();
  }

  uint64_t Lookup(const std::vector<std::string>& ref_nos) override {
    sqlite3_stmt* s = lookup_.get();
    uint64_t hash = kHashStart;
    ClientRecord record;
    for (const std::string& key : ref_nos) {
      sqlite3_bind_blob(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
      const int rc = sqlite3_step(s);
      // The unique index allows one row at most, so a single step is enough; a RefNo that is not
      // there gives SQLITE_DONE and leaves the hash as it was.
      if (rc == SQLITE_ROW) {
        ReadClientRow(s, &record);
        hash = FoldHash(hash, TrimmedField(record, ClientField::kName));
      } else if (rc != SQLITE_DONE) {
        SqlFailure(db_.get(), "lookup");
      }
      sqlite3_reset(s);
    }
    return hash;
  }

  uint64_t WalkByName() override {
    sqlite3_stmt* s = walk_.get();
    uint64_t hash = kHashStart;
    ClientRecord record;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      ReadClientRow(s, &record);
      hash = FoldHash(hash, FieldText(record, ClientField::kRefNo));
    }
    if (rc != SQLITE_DONE) SqlFailure(db_.get(), "walk");
    sqlite3_reset(s);
    return hash;
  }

  uint64_t Modify(const std::vector<ClientRecord>& changed) override {
    sqlite3_stmt* s = modify_.get();
    uint64_t modified = 0;
    std::string name_key;
    for (const ClientRecord& c : changed) {
      const std::string_view name = TrimmedField(c, ClientField::kName);
      const std::string_view phone = TrimmedField(c, ClientField::kBusinessPhone);
      const std::string_view ref_no = FieldText(c, ClientField::kRefNo);
      // The key is written along with the name, or client_name_key would go on sorting the client
      // under the old one.
      name_key = NameKey(FieldText(c, ClientField::kName));
      sqlite3_bind_blob(s, 1, name.data(), int(name.size()), SQLITE_STATIC);
      sqlite3_bind_blob(s, 2, phone.data(), int(phone.size()), SQLITE_STATIC);
      sqlite3_bind_blob(s, 3, name_key.data(), int(name_key.size()), SQLITE_STATIC);
      sqlite3_bind_blob(s, 4, ref_no.data(), int(ref_no.size()), SQLITE_STATIC);
      modify_.Done("modify");
      // Adds 1 for a RefNo found and 0 for one that is absent, which is no error.
      modified += uint64_t(sqlite3_changes(db_.get()));
    }
    return modified;
  }

  uint64_t Delete(const std::vector<std::string>& ref_nos) override {
    sqlite3_stmt* s = delete_.get();
    uint64_t deleted = 0;
    for (const std::string& key : ref_nos) {
      sqlite3_bind_blob(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
      delete_.Done("delete");
      deleted += uint64_t(sqlite3_changes(db_.get()));
    }
    return deleted;
  }

  // The three indexes dropped and made again in one transaction, committed
  // inside the clock.
  uint64_t RebuildIndexes() override {
    // Statements that use the indexes must let go of them first.
    FinalizeStatements();
    // SQLite refuses a BEGIN inside a transaction, so the rebuild cannot run between a
    // kOneTransaction Begin and its Settle.
    db_.Exec("BEGIN");
    db_.Exec(kDropClientIndexes);
    db_.Exec(kCreateClientIndexes);
    db_.Exec("COMMIT");
    // Has to wait for the new indexes: the INDEXED BY of ref_walk_ makes its prepare fail while
    // client_ref_no does not exist.
    PrepareStatements();
    return 0;
  }

  uint64_t CheckRefIndex() override {
    sqlite3_stmt* s = ref_walk_.get();
    uint64_t hash = kHashStart;
    uint64_t count = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      hash = FoldHash(hash, ColumnText(s, 0));
      ++count;
    }
    if (rc != SQLITE_DONE) SqlFailure(db_.get(), "check");
    sqlite3_reset(s);
    return FoldHash(hash, std::to_string(count));
  }

 private:
  void PrepareStatements() {
    const std::string all = kClientFields;
    insert_.Prepare(db_.get(), InsertClientSql());
    lookup_.Prepare(db_.get(), "SELECT " + all + " FROM client WHERE ref_no=?1");
    walk_.Prepare(db_.get(), "SELECT " + all + " FROM client ORDER BY name_key, rowid");
    modify_.Prepare(db_.get(),
                    "UPDATE client SET name=?1, business_phone=?2, name_key=?3 WHERE ref_no=?4");
    delete_.Prepare(db_.get(), "DELETE FROM client WHERE ref_no=?1");
    // INDEXED BY holds SQLite to client_ref_no; as that index contains the one column asked for,
    // the walk reads the index without going to the table.
    ref_walk_.Prepare(db_.get(),
                      "SELECT ref_no FROM client INDEXED BY client_ref_no ORDER BY ref_no");
  }

  void FinalizeStatements() {
    for (Statement* s : {&insert_, &lookup_, &walk_, &modify_, &delete_, &ref_walk_}) s->Finalize();
  }

  SqlDatabase db_;
  Commit commit_ = Commit::kOneTransaction;
  Statement insert_, lookup_, walk_, modify_, delete_, ref_walk_;
};

}  // namespace

std::unique_ptr<Contender> NewSqliteContender() { return std::make_unique<SqliteContender>(); }

}  // namespace folix::bench

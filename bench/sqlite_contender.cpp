#include "sqlite_contender.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_clients.h"
#include "bench_limits.h"

namespace folix::bench {

namespace {

// The columns of the client table, in the order of the entry form; the name
// key, which the name index is made from, comes last.
constexpr ClientField kColumns[] = {
    ClientField::kName,      ClientField::kRefNo,
    ClientField::kBusinessPhone, ClientField::kFaxPhone,
    ClientField::kHomePhone, ClientField::kAddress1,
    ClientField::kAddress2,  ClientField::kAddress3,
    ClientField::kContact,   ClientField::kEntryDate,
    ClientField::kRemarks1,  ClientField::kRemarks2,
    ClientField::kRemarks3,
};
// 13 here; the name key is bound one past it, as parameter 14.
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// BLOB values compare byte by byte, and SQLite does not treat a text value as equal to a blob, so
// keys must be bound as blobs in searches too.
constexpr const char* kSchema =
    "CREATE TABLE client(name BLOB, ref_no BLOB, business_phone BLOB,"
    " fax_phone BLOB, home_phone BLOB, address1 BLOB, address2 BLOB,"
    " address3 BLOB, contact BLOB, entry_date BLOB, remarks1 BLOB,"
    " remarks2 BLOB, remarks3 BLOB, name_key BLOB);";
// Only RefNo is unique: a second client with the same one makes the insert step fail and ends the
// run, while equal names and dates are accepted.
constexpr const char* kCreateIndexes =
    "CREATE UNIQUE INDEX client_ref_no ON client(ref_no);"
    "CREATE INDEX client_name_key ON client(name_key);"
    "CREATE INDEX client_entry_date ON client(entry_date);";
constexpr const char* kDropIndexes =
    "DROP INDEX client_ref_no; DROP INDEX client_name_key;"
    " DROP INDEX client_entry_date;";
// Must keep the order of kColumns: BindField and ReadRow match columns to fields by position
// alone, so a change in just one list would put texts in the wrong fields without an error.
constexpr const char* kAllFields =
    "name, ref_no, business_phone, fax_phone, home_phone, address1,"
    " address2, address3, contact, entry_date, remarks1, remarks2, remarks3";

// `db` is null when sqlite3_open could not allocate even the connection, which leaves no handle to
// ask for a message.
[[noreturn]] void SqlFailure(sqlite3* db, const char* what) {
  std::fprintf(stderr, "engine_bench: sqlite: %s: %s\n", what,
               db ? sqlite3_errmsg(db) : "out of memory");
  std::exit(1);
}

// A prepared statement, finalised with its owner.
class Statement {
 public:
  Statement() = default;
  // A copy would finalise the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  void Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
      SqlFailure(db, sql.c_str());
  }
  // Clearing the pointer makes a repeated call, or the destructor after it, harmless, since
  // finalising null does nothing.
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteContender : public Contender {
 public:
  ~SqliteContender() override { Close(); }

  const char* Name() const override { return "sqlite"; }

  // The tables are created without IF NOT EXISTS, so a clients.db in `dir` that already has them
  // ends the run.
  void Create(const std::string& dir) override {
    std::string path = dir + "/clients.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
      SqlFailure(db_, "open");
    // A negative cache_size counts KiB instead of pages. The division rounds up: 22 slots of 2744
    // bytes are 60368 bytes, and (60368 + 1023) / 1024 gives 59.
    std::string pragmas =
        "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
        " PRAGMA cache_size=-" +
        std::to_string((kEnginePageBufferBytes + 1023) / 1024) + ";";
    Exec(pragmas.c_str());
    Exec(kSchema);
    Exec(kCreateIndexes);
    // Comes after the schema and the indexes, because preparing resolves table and index names at
    // once.
    PrepareStatements();
  }

  // The statements go first: sqlite3_close refuses to close a connection that still has
  // unfinalised ones. A second call, such as the destructor's, finds only nulls.
  void Close() override {
    insert_.Finalize();
    lookup_.Finalize();
    walk_.Finalize();
    delete_.Finalize();
    ref_walk_.Finalize();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  void Begin() override { Exec("BEGIN"); }
  void Settle() override { Exec("COMMIT"); }

  uint64_t Insert(const std::vector<ClientRecord>& clients) override {
    sqlite3_stmt* s = insert_.get();
    // Lives outside the loop because SQLITE_STATIC makes SQLite read these bytes in place when the
    // statement is stepped.
    std::string name_key;
    for (const ClientRecord& c : clients) {
      for (int i = 0; i < kColumnCount; ++i) BindField(s, i + 1, c, kColumns[i]);
      name_key = NameKey(FieldText(c, ClientField::kName));
      sqlite3_bind_blob(s, kColumnCount + 1, name_key.data(),
                        int(name_key.size()), SQLITE_STATIC);
      Done(s, "insert");
    }
    return clients.size();
  }

  // A RefNo that is not found leaves the hash as it was. Each row found is read in full, though
  // only the name is hashed.
  uint64_t Lookup(const std::vector<std::string>& ref_nos) override {
    sqlite3_stmt* s = lookup_.get();
    uint64_t hash = kHashStart;
    ClientRecord record;
    for (const std::string& key : ref_nos) {
      sqlite3_bind_blob(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
      int rc = sqlite3_step(s);
      if (rc == SQLITE_ROW) {
        ReadRow(s, &record);
        hash = FoldHash(hash, TrimmedField(record, ClientField::kName));
      } else if (rc != SQLITE_DONE) {
        SqlFailure(db_, "lookup");
      }
      // Without the reset, the next bind on this statement would be refused.
      sqlite3_reset(s);
    }
    return hash;
  }

  // Clients with equal name keys come in rowid order, so the hash does not depend on how ties
  // fall.
  uint64_t WalkByName() override {
    sqlite3_stmt* s = walk_.get();
    uint64_t hash = kHashStart;
    ClientRecord record;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      ReadRow(s, &record);
      hash = FoldHash(hash, FieldText(record, ClientField::kRefNo));
    }
    if (rc != SQLITE_DONE) SqlFailure(db_, "walk");
    sqlite3_reset(s);
    return hash;
  }

  uint64_t Delete(const std::vector<std::string>& ref_nos) override {
    sqlite3_stmt* s = delete_.get();
    uint64_t deleted = 0;
    for (const std::string& key : ref_nos) {
      sqlite3_bind_blob(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
      Done(s, "delete");
      // Counts the rows of the latest DELETE: 0 for an unknown RefNo, otherwise 1, as RefNo is
      // unique.
      deleted += uint64_t(sqlite3_changes(db_));
    }
    return deleted;
  }

  uint64_t RebuildIndexes() override {
    // Statements that use the indexes must let go of them first.
    FinalizeStatements();
    Exec(kDropIndexes);
    Exec(kCreateIndexes);
    // Must follow the index creation, since the RefNo walk names its index and cannot be prepared
    // without it.
    PrepareStatements();
    return 0;
  }

  // INDEXED BY makes the walk go through the RefNo index or fail to prepare. The row count is
  // folded in last, as text.
  uint64_t CheckRefIndex() override {
    sqlite3_stmt* s = ref_walk_.get();
    uint64_t hash = kHashStart;
    uint64_t count = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      hash = FoldHash(hash, ColumnText(s, 0));
      ++count;
    }
    if (rc != SQLITE_DONE) SqlFailure(db_, "check");
    sqlite3_reset(s);
    return FoldHash(hash, std::to_string(count));
  }

 private:
  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::fprintf(stderr, "engine_bench: sqlite: %s: %s\n", sql,
                   message ? message : "?");
      std::exit(1);
    }
  }

  void PrepareStatements() {
    std::string all = kAllFields;
    // Fourteen placeholders: the 13 fields, then the name key.
    insert_.Prepare(db_, "INSERT INTO client(" + all + ", name_key) VALUES("
                         "?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    lookup_.Prepare(db_, "SELECT " + all + " FROM client WHERE ref_no=?1");
    walk_.Prepare(db_, "SELECT " + all +
                           " FROM client ORDER BY name_key, rowid");
    delete_.Prepare(db_, "DELETE FROM client WHERE ref_no=?1");
    ref_walk_.Prepare(db_, "SELECT ref_no FROM client INDEXED BY"
                           " client_ref_no ORDER BY ref_no");
  }

  void FinalizeStatements() {
    insert_.Finalize();
    lookup_.Finalize();
    walk_.Finalize();
    delete_.Finalize();
    ref_walk_.Finalize();
  }

  // Binds the field's text without its trailing blanks: the table keeps
  // texts as SQL keeps them, the keys (RefNo, entry date) whole.
  static void BindField(sqlite3_stmt* s, int column, const ClientRecord& c,
                        ClientField field) {
    std::string_view text = field == ClientField::kRefNo ||
                                    field == ClientField::kEntryDate
                                ? FieldText(c, field)
                                : TrimmedField(c, field);
    // The bytes are not copied, so the client must stay unchanged until the statement has been
    // stepped.
    sqlite3_bind_blob(s, column, text.data(), int(text.size()), SQLITE_STATIC);
  }

  // The view points into SQLite's memory and ends with the next step, reset or finalise. An empty
  // blob comes back as a null pointer and becomes an empty view.
  static std::string_view ColumnText(sqlite3_stmt* s, int column) {
    const void* bytes = sqlite3_column_blob(s, column);
    int size = sqlite3_column_bytes(s, column);
    if (!bytes || size <= 0) return {};
    return std::string_view(static_cast<const char*>(bytes), size_t(size));
  }

  // Reads a whole client from a row of all fields into `record`.
  static void ReadRow(sqlite3_stmt* s, ClientRecord* record) {
    for (int i = 0; i < kColumnCount; ++i)
      SetFieldText(record, kColumns[i], ColumnText(s, i));
  }

  // For statements that return no rows; a row would count as a failure too. The reset readies the
  // statement for its next binding.
  void Done(sqlite3_stmt* s, const char* what) {
    if (sqlite3_step(s) != SQLITE_DONE) SqlFailure(db_, what);
    sqlite3_reset(s);
  }

  sqlite3* db_ = nullptr;
  Statement insert_, lookup_, walk_, delete_, ref_walk_;
};

}  // namespace

std::unique_ptr<Contender> NewSqliteContender() {
  return std::make_unique<SqliteContender>();
}

}  // namespace folix::bench

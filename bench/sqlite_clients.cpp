/*
 * Stores client records in a SQLite table and reads them back, ending the benchmark when an open,
 * prepare, step or exec fails, so callers have no return codes to check. BindClient writes a
 * record and ReadClientRow reads one by the same column list, whose order must agree with
 * kClientFields and with the table. A Statement works on the connection of a SqlDatabase and has
 * to be finalised before that connection closes.
 */
#include "sqlite_clients.h"

#include <cstdio>

#include "bench_clients.h"
#include "bench_limits.h"
#include "bench_run.h"

namespace folix::bench {

namespace {

// The columns of the client table, in the order of kClientFields.
constexpr ClientField kColumns[] = {
    ClientField::kName,          ClientField::kRefNo,    ClientField::kBusinessPhone,
    ClientField::kFaxPhone,      ClientField::kHomePhone, ClientField::kAddress1,
    ClientField::kAddress2,      ClientField::kAddress3, ClientField::kContact,
    ClientField::kEntryDate,     ClientField::kRemarks1, ClientField::kRemarks2,
    ClientField::kRemarks3,
};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Binds the field's text: the keys (RefNo, entry date) whole, every other
// text without its trailing blanks, as a SQL table keeps texts.
void BindField(sqlite3_stmt* s, int column, const ClientRecord& c, ClientField field) {
  // Blobs compare byte by byte, length included, so a key finds its row only when it is bound in
  // the same whole form as it was stored.
  const std::string_view text = field == ClientField::kRefNo || field == ClientField::kEntryDate
                                    ? FieldText(c, field)
                                    : TrimmedField(c, field);
  sqlite3_bind_blob(s, column, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

void SqlFailure(sqlite3* db, const char* what) {
  BenchFail(std::string("sqlite: ") + what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void Statement::Prepare(sqlite3* db, const std::string& sql) {
  Finalize();
  db_ = db;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    SqlFailure(db, sql.c_str());
  }
}

void Statement::Finalize() {
  sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

void Statement::Done(const char* what) {
  if (sqlite3_step(stmt_) != SQLITE_DONE) SqlFailure(db_, what);
  // The reset lets the next values be bound, which SQLite refuses on a statement stepped since its
  // last reset.
  sqlite3_reset(stmt_);
}

void SqlDatabase::Open(const std::string& path) {
  Close();
  if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) SqlFailure(db_, "open");
  // A negative cache_size counts KiB; the division rounds up, so 1,025 bytes would ask for 2. The
  // setting lasts only as long as the connection, so each Open makes it again.
  Exec("PRAGMA cache_size=-" + std::to_string((kEnginePageBufferBytes + 1023) / 1024) + ";");
}

void SqlDatabase::Close() {
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

void SqlDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "?";
    sqlite3_free(message);
    BenchFail("sqlite: " + sql + ": " + text);
  }
}

void CreateClientTable(SqlDatabase& db) {
  db.Exec(
      "CREATE TABLE client(name BLOB, ref_no BLOB, business_phone BLOB,"
      " fax_phone BLOB, home_phone BLOB, address1 BLOB, address2 BLOB,"
      " address3 BLOB, contact BLOB, entry_date BLOB, remarks1 BLOB,"
      " remarks2 BLOB, remarks3 BLOB, name_key BLOB);");
  db.Exec(kCreateClientIndexes);
}

void CreateClientDatabase(SqlDatabase& db, const std::string& path,
                          const std::vector<ClientRecord>& clients) {
  std::remove(path.c_str());
  db.Open(path);
  CreateClientTable(db);
  // The client count as commit interval gives one transaction; with no clients the insert loop
  // does not run, so nothing is divided by the zero.
  InsertClients(db, clients, clients.size());
}

std::string InsertClientSql() {
  return std::string("INSERT INTO client(") + kClientFields +
         ", name_key) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
}

void BindClient(sqlite3_stmt* s, const ClientRecord& c, std::string* name_key) {
  for (int i = 0; i < kColumnCount; ++i) BindField(s, i + 1, c, kColumns[i]);
  *name_key = NameKey(FieldText(c, ClientField::kName));
  sqlite3_bind_blob(s, kColumnCount + 1, name_key->data(), static_cast<int>(name_key->size()),
                    SQLITE_STATIC);
}

void InsertClients(SqlDatabase& db, const std::vector<ClientRecord>& clients, size_t per_commit) {
  Statement insert;
  insert.Prepare(db.get(), InsertClientSql());
  std::string name_key;
  for (size_t i = 0; i < clients.size(); ++i) {
    // With 5 clients and per_commit 2, BEGIN runs at i = 0, 2 and 4 and COMMIT after i = 1, 3 and
    // 4, the last closing the short batch. The caller must have no transaction open, since BEGIN
    // does not nest.
    if (i % per_commit == 0) db.Exec("BEGIN");
    BindClient(insert.get(), clients[i], &name_key);
    insert.Done("insert");
    if ((i + 1) % per_commit == 0 || i + 1 == clients.size()) db.Exec("COMMIT");
  }
}

std::string_view ColumnText(sqlite3_stmt* s, int column) {
  // SQLite gives a null pointer for a zero-length blob as well as for NULL. The view points into
  // the statement's own memory and holds only until the next step, reset or finalise.
  const void* bytes = sqlite3_column_blob(s, column);
  const int size = sqlite3_column_bytes(s, column);
  if (!bytes || size <= 0) return {};
  return std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size));
}

void ReadClientRow(sqlite3_stmt* s, ClientRecord* record) {
  for (int i = 0; i < kColumnCount; ++i) SetFieldText(record, kColumns[i], ColumnText(s, i));
}

}  // namespace folix::bench

// The clients in a SQLite database, as every benchmark's SQL anchor keeps
// them: one table of the client's fields (texts without their trailing
// blanks, RefNo and entry date whole, as keys) and the three indexes of the
// client database (RefNo unique, the name key, the entry date), worked
// through the C API, with a page cache of as many bytes as the page buffer
// FOLIX and folixdb reserve.
#ifndef FOLIX_BENCH_SQLITE_CLIENTS_H_
#define FOLIX_BENCH_SQLITE_CLIENTS_H_

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <vector>

#include "store/client_record.h"

namespace folix::bench {

// The fields of the table, in column order; the name key column follows.
inline constexpr const char* kClientFields =
    "name, ref_no, business_phone, fax_phone, home_phone, address1,"
    " address2, address3, contact, entry_date, remarks1, remarks2, remarks3";
inline constexpr const char* kCreateClientIndexes =
    "CREATE UNIQUE INDEX client_ref_no ON client(ref_no);"
    "CREATE INDEX client_name_key ON client(name_key);"
    "CREATE INDEX client_entry_date ON client(entry_date);";
inline constexpr const char* kDropClientIndexes =
    "DROP INDEX client_ref_no; DROP INDEX client_name_key;"
    " DROP INDEX client_entry_date;";

// A prepared statement, finalised with its owner.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }

  // Prepares `sql`; a failure ends the benchmark.
  void Prepare(sqlite3* db, const std::string& sql);
  void Finalize();
  sqlite3_stmt* get() const { return stmt_; }
  // Steps a statement that returns no row and resets it; a failure ends the
  // benchmark, naming `what`.
  void Done(const char* what);

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// One connection, closed with its owner.
class SqlDatabase {
 public:
  SqlDatabase() = default;
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;
  ~SqlDatabase() { Close(); }

  // Opens (creating) the database file `path` with the page cache of the
  // page buffer's size; a failure ends the benchmark.
  void Open(const std::string& path);
  void Close();
  // Runs `sql` (any number of statements); a failure ends the benchmark.
  void Exec(const std::string& sql);
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Ends the benchmark with SQLite's message for `db`.
[[noreturn]] void SqlFailure(sqlite3* db, const char* what);

// Creates the client table and its three indexes.
void CreateClientTable(SqlDatabase& db);

// Opens `db` on a new database file `path` (replacing one of that name)
// holding `clients` in order, committed in one transaction.
void CreateClientDatabase(SqlDatabase& db, const std::string& path,
                          const std::vector<ClientRecord>& clients);

// "INSERT INTO client(...) VALUES(...)" with every field and the name key.
std::string InsertClientSql();

// Binds the fields of `client` and its name key to the parameters of the
// insert statement (1..14), without copies: `client` and `name_key` (which
// receives the key) must stay unchanged until the statement is stepped.
void BindClient(sqlite3_stmt* insert, const ClientRecord& client, std::string* name_key);

// Stores `clients` in order through the insert statement, committing every
// `per_commit` clients (and at the end).
void InsertClients(SqlDatabase& db, const std::vector<ClientRecord>& clients, size_t per_commit);

// The bytes of column `column` of the current row (empty for NULL).
std::string_view ColumnText(sqlite3_stmt* s, int column);

// Reads a whole client from a row of kClientFields into `record`.
void ReadClientRow(sqlite3_stmt* s, ClientRecord* record);

}  // namespace folix::bench

#endif  // FOLIX_BENCH_SQLITE_CLIENTS_H_

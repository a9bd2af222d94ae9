// The SQL side of the benchmark: the clients in one SQLite table with the
// three indexes of the client database (RefNo unique, name key, entry date),
// worked through prepared statements of the C API.
//
// Conditions match the engine's: synchronous off and the rollback journal
// kept in memory (the engine writes nothing but its own files), each
// workload inside one transaction that is committed untimed, and a page
// cache of as many bytes as the engine's page buffer (22 slots of 2744
// bytes).
#ifndef FOLIX_BENCH_SQLITE_CONTENDER_H_
#define FOLIX_BENCH_SQLITE_CONTENDER_H_

#include <memory>

#include "contender.h"

namespace folix::bench {

// A new SQL contender; its database is "clients.db" in the directory given
// to Create.
std::unique_ptr<Contender> NewSqliteContender();

}  // namespace folix::bench

#endif  // FOLIX_BENCH_SQLITE_CONTENDER_H_

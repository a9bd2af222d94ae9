// The SQL side of engine_bench: the clients in one SQLite table with the
// three indexes of the client database (sqlite_clients.h), worked through
// prepared statements of the C API.
//
// Synchronous off and the rollback journal in memory, except for a durable
// workload (synchronous full, journal on disk); a one-transaction workload
// runs inside BEGIN ... COMMIT, both untimed, an each-operation workload in
// autocommit (contender.h).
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

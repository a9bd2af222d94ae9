// What the benchmark programs share on FOLIX's side: the engine started as
// the programs start it, and databases of generated clients written through
// the program's own store path.
#ifndef FOLIX_BENCH_BENCH_DATABASE_H_
#define FOLIX_BENCH_BENCH_DATABASE_H_

#include <string>
#include <vector>

#include "store/client_record.h"
#include "store/database_files.h"

namespace folix::bench {

// Reserves the page buffer (`page_buffer_bytes`), starts the engine, and
// makes a fatal engine error end the benchmark through BenchFail, naming
// the error, its file and record.
void StartBenchEngine(size_t page_buffer_bytes);

// Creates the database `base` on `files` and stores `clients` one by one,
// as the entry form does; any failure ends the benchmark. The files stay
// open for the caller to close.
void FillNewDatabase(const DatabaseFiles& files, const std::string& base,
                     const std::vector<ClientRecord>& clients);

}  // namespace folix::bench

#endif  // FOLIX_BENCH_BENCH_DATABASE_H_

// The engine side of the benchmark: a client database of the program's own
// four files (".DBC" data file, ".IXR", ".IXD" and ".IXN" indexes), worked
// through the program's own store path: clients stored, found and deleted
// by client_store.h, the indexes rebuilt by index_rebuild.h, the name order
// walked as listing walks it.
#ifndef FOLIX_BENCH_FOLIX_CONTENDER_H_
#define FOLIX_BENCH_FOLIX_CONTENDER_H_

#include <memory>

#include "contender.h"

namespace folix::bench {

// A new engine contender; its database is "BENCH" in the directory given to
// Create. The first one starts the engine.
std::unique_ptr<Contender> NewFolixContender();

}  // namespace folix::bench

#endif  // FOLIX_BENCH_FOLIX_CONTENDER_H_

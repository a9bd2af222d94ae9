// Sizes both databases of the benchmark are held to.
#ifndef FOLIX_BENCH_BENCH_LIMITS_H_
#define FOLIX_BENCH_BENCH_LIMITS_H_

#include <cstddef>

#include "engine/page_buffer.h"

namespace folix::bench {

// The engine's page buffer as FOLIX and folixdb reserve it; the SQL
// database gets a page cache of the same size.
inline constexpr size_t kEnginePageBufferBytes = kProgramPageBufferBytes;

}  // namespace folix::bench

#endif  // FOLIX_BENCH_BENCH_LIMITS_H_

// Sizes both databases of the benchmark are held to.
#ifndef FOLIX_BENCH_BENCH_LIMITS_H_
#define FOLIX_BENCH_BENCH_LIMITS_H_

#include <cstddef>

namespace folix::bench {

// The engine's page buffer: 22 slots, each an in-memory page image of 2735
// bytes with its owner, page number and dirty mark (2744 bytes). The SQL
// database gets a page cache of the same size.
inline constexpr size_t kEnginePageSlots = 22;
inline constexpr size_t kEngineSlotBytes = 2744;
inline constexpr size_t kEnginePageBufferBytes =
    kEnginePageSlots * kEngineSlotBytes;

}  // namespace folix::bench

#endif  // FOLIX_BENCH_BENCH_LIMITS_H_

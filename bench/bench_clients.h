// Generated clients for the engine benchmark.
//
// The same seed gives the same clients on every run and machine: names drawn
// from a fixed pool, so that the name key (the first 8 characters, upper
// case) has many duplicates; RefNos 1 to N in ascending order, as the entry
// form proposes them; entry dates spread over some thirty years, so the date
// key has duplicates too; phones, addresses, contacts and remarks filled as a
// real client would be. Every field is blank-filled to its full width, as
// the entry form stores it.
#ifndef FOLIX_BENCH_BENCH_CLIENTS_H_
#define FOLIX_BENCH_BENCH_CLIENTS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/client_record.h"

namespace folix::bench {

// A small, fast generator of pseudo-random numbers whose sequence is fixed
// by its seed (splitmix64).
class BenchRandom {
 public:
  explicit BenchRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // A number from 0 to `bound` - 1 (bound > 0).
  uint32_t Below(uint32_t bound);

 private:
  uint64_t state_;
};

// `n` clients (1 <= n <= 65535) with RefNos 1 to n, in that order.
std::vector<ClientRecord> GenerateClients(uint32_t n, uint64_t seed);

// `clients` in an order drawn at random from `seed`, as a database filled
// over the years holds them: record numbers and RefNos no longer rise
// together.
void ShuffleClients(std::vector<ClientRecord>* clients, uint64_t seed);

// The RefNo keys ("   12") of `count` clients drawn at random from 1 to n,
// each at most once when `distinct`, else with repeats.
std::vector<std::string> RandomRefNos(uint32_t n, uint32_t count,
                                      bool distinct, uint64_t seed);

// The field's text without its trailing blanks (how a SQL table keeps it).
std::string_view TrimmedField(const ClientRecord& record, ClientField field);

// FNV-1a over `bytes`, folded into `hash`: the benchmark's check that both
// databases delivered the same records in the same order.
uint64_t FoldHash(uint64_t hash, std::string_view bytes);
inline constexpr uint64_t kHashStart = 14695981039346656037ull;

}  // namespace folix::bench

#endif  // FOLIX_BENCH_BENCH_CLIENTS_H_

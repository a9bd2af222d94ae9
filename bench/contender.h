// One of the two databases the benchmark runs side by side.
//
// Each workload is one call; the benchmark times only that call. Before it
// `Begin` and after it `Settle` run untimed: the SQL database opens and
// commits its transaction there, the engine flushes its files there, so no
// commit to disk falls inside the timed part for either. Every workload
// returns a check value (a count folded with the records it delivered) that
// must come out the same for both databases.
#ifndef FOLIX_BENCH_CONTENDER_H_
#define FOLIX_BENCH_CONTENDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "store/client_record.h"

namespace folix::bench {

class Contender {
 public:
  virtual ~Contender() = default;

  // "folix" or "sqlite".
  virtual const char* Name() const = 0;

  // Creates an empty database in the directory `dir` (which exists).
  virtual void Create(const std::string& dir) = 0;
  // Closes the database; its files stay in `dir` for the caller to remove.
  virtual void Close() = 0;

  virtual void Begin() = 0;
  virtual void Settle() = 0;

  // Stores every client with its three keys, in the order given.
  virtual uint64_t Insert(const std::vector<ClientRecord>& clients) = 0;
  // Finds each RefNo (as its 5-character key) and reads the whole client.
  virtual uint64_t Lookup(const std::vector<std::string>& ref_nos) = 0;
  // Reads every client in name-key order (equal keys in the order stored).
  virtual uint64_t WalkByName() = 0;
  // Deletes the clients with these RefNos, keys and all.
  virtual uint64_t Delete(const std::vector<std::string>& ref_nos) = 0;
  // Builds the three indexes again from the stored clients.
  virtual uint64_t RebuildIndexes() = 0;

  // Untimed check: the number of entries of the RefNo index, folded with
  // their keys in order.
  virtual uint64_t CheckRefIndex() = 0;
};

}  // namespace folix::bench

#endif  // FOLIX_BENCH_CONTENDER_H_

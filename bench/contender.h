// One of the two databases engine_bench runs side by side.
//
// Each workload is one call; the benchmark times only that call. `Begin`
// before it and `Settle` after it run untimed and set what reaches the
// operating system or the disk inside the clock (Commit below). Every
// workload returns a check value (a count folded with the records it
// delivered) that must come out the same for both databases.
#ifndef FOLIX_BENCH_CONTENDER_H_
#define FOLIX_BENCH_CONTENDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "store/client_record.h"

namespace folix::bench {

// What a workload's operations must have done before the clock stops.
enum class Commit : uint8_t {
  // The whole workload is one unit, committed after the clock stops: SQLite
  // runs it inside one transaction; the engine writes each record at once
  // (it always does) and its index pages after the clock.
  kOneTransaction,
  // Each operation has reached the operating system before the next, so a
  // program killed after it loses nothing; nothing is committed to disk.
  // SQLite commits each statement (autocommit, synchronous off); the engine
  // writes each record at once, its index pages staying in the page buffer
  // (after a crash the indexes are rebuilt from the records).
  kEachOperation,
  // The workload is on the disk when the clock stops: SQLite commits with
  // synchronous full and its rollback journal on disk; the engine commits
  // the files it wrote.
  kDurable,
};

class Contender {
 public:
  virtual ~Contender() = default;

  // "folix" or "sqlite".
  virtual const char* Name() const = 0;

  // Creates an empty database in the directory `dir` (which exists).
  virtual void Create(const std::string& dir) = 0;
  // Closes the database; its files stay in `dir` for the caller to remove.
  virtual void Close() = 0;

  // Before and after each workload, untimed.
  virtual void Begin(Commit commit) = 0;
  virtual void Settle() = 0;

  // Stores every client with its three keys, in the order given.
  virtual uint64_t Insert(const std::vector<ClientRecord>& clients) = 0;
  // Finds each RefNo (as its 5-character key) and reads the whole client.
  virtual uint64_t Lookup(const std::vector<std::string>& ref_nos) = 0;
  // Reads every client in name-key order (equal keys in the order stored).
  virtual uint64_t WalkByName() = 0;
  // Gives each client of `changed` (found by its RefNo) the name and the
  // business phone of its entry there, keys and all.
  virtual uint64_t Modify(const std::vector<ClientRecord>& changed) = 0;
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

// A second, independent model of the engine's index files, for comparing
// against the engine byte for byte.
//
// It keeps every file as a byte string in memory and follows the design of
// the file format, the 22-slot page buffer (its least-recently-used order,
// what is written back and when), the shared work buffer, the search and
// stepping, and the insertion with split and the removal with borrow and
// merge, step by step as the design states them, sharing no code with the
// engine. Run the same operations through both and everything observable
// must agree: results, cursors, the slots and their order, the work buffer
// and every byte of every file after a flush or close.
//
// Only sound trees are modelled (no damaged files, no stale chains).
#ifndef FOLIX_TESTS_ENGINE_REFERENCE_ENGINE_H_
#define FOLIX_TESTS_ENGINE_REFERENCE_ENGINE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace folix::testing {

class ReferenceEngine {
 public:
  static constexpr int kSlots = 22;
  static constexpr int kImage = 2735;  // a page in memory (key length 56)
  static constexpr int kWork = 2744;
  static constexpr int kLevels = 10;

  struct Index {
    std::string bytes;  // the whole file
    int32_t first_free = 0;
    int32_t free_count = 0;
    int32_t root_page = 0;  // the header field
    uint16_t record_size = 0;
    int32_t total = 0;
    bool dup = false;
    int key_length = 0;
    int32_t root = 0;  // the live root
    int32_t depth = 0;
    int32_t page[kLevels + 1] = {};
    int32_t item[kLevels + 1] = {};
  };
  struct Slot {
    uint8_t image[kImage] = {};
    int owner = -1;  // index number, -1 when free
    int32_t page = 0;
    bool dirty = false;
  };

  ReferenceEngine();

  // Creates index number `id` (ids are given in order 0, 1, ...).
  int Create(int key_length, bool dup);
  // Opens index `id` again from its bytes (after Close).
  void Open(int id, int key_length, bool dup);
  void Close(int id);
  void Flush(int id);

  // A data file of `record_size` bytes (an entry of `ix` without pages) and
  // its record operations.
  int CreateData(uint16_t record_size);
  int32_t NewRecord(int id, const uint8_t* buffer);
  void FreeRecord(int id, int32_t n) { FreeRec(ix[id], n); }
  void WriteRecord(int id, int32_t n, const uint8_t* buffer) { WriteRec(ix[id], n, buffer); }
  void FlushData(int id) { WriteHeader(ix[id]); }

  // The operations; each returns the EngineOk it leaves.
  bool InsertKey(int id, int32_t& ref, std::string& key);
  bool RemoveKey(int id, int32_t& ref, std::string& key);
  bool FindExact(int id, int32_t& ref, std::string& key);
  bool FindAtLeast(int id, int32_t& ref, std::string& key);
  bool StepNext(int id, int32_t& ref, std::string& key);
  bool StepPrev(int id, int32_t& ref, std::string& key);
  void ResetCursor(int id) { ix[id].depth = 0; }

  std::vector<Index> ix;
  Slot slots[kSlots];
  uint16_t lru[kSlots];
  uint8_t work[kWork] = {};

 private:
  // Files.
  void ReadRec(Index& f, int32_t n, uint8_t* to);
  void WriteRec(Index& f, int32_t n, const uint8_t* from);
  void WriteHeader(Index& f);
  int32_t Allocate(Index& f);
  void FreeRec(Index& f, int32_t n);
  // Page buffer; a page is referred to by its slot number (0..21).
  void Touch(int s);
  void WriteSlotOut(int s);
  int GetPage(int id, int32_t n);
  int NewPage(int id, int32_t& n);
  void ReleasePage(int s);
  void WriteBack(int id);
  // Search.
  struct Found {
    bool found;
    int k;
    int r;
  };
  Found Search(const uint8_t* page, const std::string& key, int32_t ref, bool dup) const;
  bool Locate(int id, int32_t& ref, std::string& key);
  void Truncate(int id, std::string& key) const;
  // Update.
  void Insert(int id, int32_t p);
  void InsertIntoPage(int id, int32_t p, int r);
  void Delete(int id, int32_t p);
  void ReplaceByPredecessor(int id, int32_t s, int32_t p, int k);
  void Rebalance(int id, int32_t pp, int32_t c, int ci);

  bool ok_ = true;
  // One insertion or removal.
  std::string key_;
  int32_t ref_ = 0;
  bool pass_up_ = false;
  uint8_t pass_item_[65] = {};
  bool underflow_ = false;
};

}  // namespace folix::testing

#endif  // FOLIX_TESTS_ENGINE_REFERENCE_ENGINE_H_

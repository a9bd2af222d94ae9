// An independent reader of the database files, written from their byte
// formats alone and sharing no code with the engine: the test's second
// opinion on what the engine and the tool wrote.
//
// A data file is records of RecordSize bytes; record 0 starts with the
// 14-byte header (FirstFree, FreeCount, RootPage: signed 32-bit; RecordSize:
// unsigned 16-bit; little-endian). An index file is the same container whose
// records are B-tree pages of 42 * (KeyLength + 9) + 5 bytes.
#ifndef FOLIX_TESTS_FOLIXDB_FORMAT_READER_H_
#define FOLIX_TESTS_FOLIXDB_FORMAT_READER_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace reader {

struct Header {
  int32_t first_free = 0;
  int32_t free_count = 0;
  int32_t root_page = 0;
  uint16_t record_size = 0;
};

// A whole file in memory, cut into records.
struct RecordContainer {
  Header header;
  std::vector<std::string> records;  // record 0 (the header) included
  std::string problem;               // empty when the container is sound
};

// Reads `path` as records of `record_size` bytes. `problem` tells what does
// not fit (no file, a size not a multiple of the record size, a header
// whose record size differs, a header record whose bytes after the first
// 14 are not zero).
RecordContainer ReadContainer(const std::string& path, uint16_t record_size);

// The chain of freed records from FirstFree, or `problem` set when it loops,
// leaves the file or does not end at -1.
struct FreeChain {
  std::vector<int32_t> records;
  std::string problem;
};
FreeChain WalkFreeChain(const RecordContainer& file);

// One client as the data file holds it: the thirteen fields by name, the
// link, and the reserved strings.
struct Client {
  int32_t record_number = 0;
  int32_t link = 0;
  std::map<std::string, std::string> fields;  // "Name" -> stored text
  std::string reserved1, reserved2;
};
// Every record 1..n of a data file of record size 529.
std::vector<Client> ReadClients(const RecordContainer& data);

// An index's entries in tree order (an in-order walk from RootPage), with
// `problem` set when a page breaks the B-tree rules (item counts, order,
// leaves at one depth, child pages in range, a page reached twice).
struct IndexContents {
  std::vector<std::pair<std::string, int32_t>> entries;  // (key, DataRef)
  int depth = 0;
  std::string problem;
};
IndexContents ReadIndex(const RecordContainer& index, int key_length,
                        bool duplicates);

}  // namespace reader

#endif  // FOLIX_TESTS_FOLIXDB_FORMAT_READER_H_

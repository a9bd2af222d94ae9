// An independent reader of the database files (see format_reader.h).
#include "folixdb/format_reader.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace reader {
namespace {

// Works from the highest byte down, so the result does not depend on the machine's byte order. The
// cast to uint8_t stops bytes from 0x80 up being sign-extended. Four bytes of FF give -1, the
// chain's end mark. The caller must make sure that four bytes are there.
int32_t I32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) {
    v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  }
  return static_cast<int32_t>(v);
}

// Low byte first: 11 02 gives 0x0211, which is 529.
uint16_t U16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// A length-prefixed string of `capacity` at `at`; an over-long length byte
// is reported by returning a text one longer than the capacity.
std::string Str(const std::string& bytes, size_t at, size_t capacity) {
  size_t n = static_cast<uint8_t>(bytes[at]);
  if (n > capacity) return std::string(capacity + 1, '?');
  return bytes.substr(at + 1, n);
}

}  // namespace

// The file is cut by the caller's record size, not the header's, so a wrong header still yields
// records to look at.
RecordContainer ReadContainer(const std::string& path, uint16_t record_size) {
  RecordContainer file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.problem = "cannot open " + path;
    return file;
  }
  std::string all((std::istreambuf_iterator<char>(in)),
                  std::istreambuf_iterator<char>());
  // An empty file fails here too, which makes records[0] below certain to exist.
  if (all.size() < record_size || all.size() % record_size != 0) {
    file.problem = path + ": size " + std::to_string(all.size()) +
                   " is not a whole number of records of " +
                   std::to_string(record_size);
    return file;
  }
  for (size_t at = 0; at < all.size(); at += record_size) {
    file.records.push_back(all.substr(at, record_size));
  }
  const std::string& h = file.records[0];
  file.header = {I32(h, 0), I32(h, 4), I32(h, 8), U16(h, 12)};
  if (file.header.record_size != record_size) {
    file.problem = path + ": header record size " +
                   std::to_string(file.header.record_size);
  }
  // Runs only while no problem is set, so an earlier message about the record size is not
  // overwritten.
  for (size_t i = 14; i < h.size() && file.problem.empty(); ++i) {
    if (h[i] != 0) file.problem = path + ": header record not zero-filled";
  }
  return file;
}

FreeChain WalkFreeChain(const RecordContainer& file) {
  FreeChain chain;
  std::set<int32_t> seen;
  int32_t n = file.header.first_free;
  const int32_t total = static_cast<int32_t>(file.records.size());
  while (n != -1) {
    // Record 0 is the header and can never be freed. The test must come before the record is
    // indexed below.
    if (n < 1 || n >= total) {
      chain.problem = "free chain leaves the file at " + std::to_string(n);
      return chain;
    }
    // A chain such as 3, 1, 3 would never reach -1. Meeting a number again ends the walk.
    if (!seen.insert(n).second) {
      chain.problem = "free chain loops at " + std::to_string(n);
      return chain;
    }
    chain.records.push_back(n);
    // A freed record's first four bytes hold the number of the next one. Freed index pages are
    // chained the same way.
    n = I32(file.records[static_cast<size_t>(n)], 0);
  }
  if (static_cast<int32_t>(chain.records.size()) != file.header.free_count) {
    chain.problem = "free chain holds " + std::to_string(chain.records.size()) +
                    " records, header says " +
                    std::to_string(file.header.free_count);
  }
  return chain;
}

std::vector<Client> ReadClients(const RecordContainer& data) {
  // Field, offset and capacity, as the record layout fixes them.
  static const struct { const char* name; size_t offset, capacity; } kLayout[] = {
      {"Name", 4, 56},       {"RefNo", 61, 5},     {"BusinessPhone", 67, 15},
      {"FaxPhone", 83, 10},  {"HomePhone", 94, 10}, {"Address1", 105, 56},
      {"Address2", 162, 56}, {"Address3", 219, 56}, {"Contact", 276, 56},
      {"EntryDate", 333, 8}, {"Remarks1", 342, 56}, {"Remarks2", 399, 56},
      {"Remarks3", 456, 56},
  };
  std::vector<Client> clients;
  // Starts after the header, so record n is element n - 1. Freed records are included, and callers
  // tell them by their link.
  for (size_t n = 1; n < data.records.size(); ++n) {
    const std::string& r = data.records[n];
    Client c;
    c.record_number = static_cast<int32_t>(n);
    c.link = I32(r, 0);
    // Each offset is that of the length byte: Name at 4 takes 1 + 56 bytes, so RefNo starts at 61.
    // The last string, at 521, ends exactly at 529.
    for (const auto& f : kLayout) c.fields[f.name] = Str(r, f.offset, f.capacity);
    c.reserved1 = Str(r, 513, 7);
    c.reserved2 = Str(r, 521, 7);
    clients.push_back(c);
  }
  return clients;
}

IndexContents ReadIndex(const RecordContainer& index, int key_length,
                        bool duplicates) {
  IndexContents out;
  // Each item is a 4-byte data reference, a 4-byte right child, the key's length byte and the key.
  const size_t item_size = static_cast<size_t>(key_length) + 9;
  const int32_t pages = static_cast<int32_t>(index.records.size());
  std::set<int32_t> seen;
  int leaf_depth = -1;
  // Keeps the first failure, so what is noticed while the recursion unwinds cannot hide the cause.
  auto fail = [&out](const std::string& why) {
    if (out.problem.empty()) out.problem = why;
  };
  // Visits the left child, then each entry followed by its right child, which yields the keys in
  // ascending order.
  std::function<void(int32_t, int)> walk = [&](int32_t p, int depth) {
    if (!out.problem.empty()) return;
    if (p < 1 || p >= pages) return fail("child page out of range: " + std::to_string(p));
    if (!seen.insert(p).second) return fail("page reached twice: " + std::to_string(p));
    const std::string& page = index.records[static_cast<size_t>(p)];
    // Read as signed, so a byte from 0x80 up becomes negative and fails the minimum.
    int count = static_cast<int8_t>(page[0]);
    // The root may hold a single item. Other pages must be at least half full, 21 of 42.
    int minimum = depth == 1 ? 1 : 21;
    if (count < minimum || count > 42) {
      return fail("page " + std::to_string(p) + " holds " + std::to_string(count) + " items");
    }
    int32_t left = I32(page, 1);
    bool leaf = left == 0;
    if (leaf) {
      if (leaf_depth == -1) leaf_depth = depth;
      if (leaf_depth != depth) return fail("leaves at different depths");
      out.depth = depth;
    } else {
      walk(left, depth + 1);
    }
    for (int i = 0; i < count && out.problem.empty(); ++i) {
      // Items start after the count byte and the 4-byte left child. With 5-byte keys they are at
      // 5, 19, 33 and so on.
      size_t at = 5 + static_cast<size_t>(i) * item_size;
      int32_t ref = I32(page, at);
      int32_t right = I32(page, at + 4);
      std::string key = Str(page, at + 8, static_cast<size_t>(key_length));
      if (key.size() > static_cast<size_t>(key_length)) return fail("key length byte too big");
      if ((right == 0) != leaf) return fail("page mixes leaf and inner items");
      // Compares with the last entry found anywhere in the tree, so order is checked across page
      // borders too. Equal keys are allowed only with duplicates, and then the data references
      // must rise.
      if (!out.entries.empty()) {
        const auto& prev = out.entries.back();
        bool ascending = duplicates ? (prev.first < key ||
                                       (prev.first == key && prev.second < ref))
                                    : prev.first < key;
        if (!ascending) return fail("entries out of order at key '" + key + "'");
      }
      out.entries.emplace_back(key, ref);
      if (!leaf) walk(right, depth + 1);
    }
  };
  if (index.header.root_page != 0) walk(index.header.root_page, 1);
  if (out.problem.empty()) {
    FreeChain chain = WalkFreeChain(index);
    if (!chain.problem.empty()) {
      fail(chain.problem);
    } else if (seen.size() + chain.records.size() + 1 != index.records.size()) {
      fail("pages neither in the tree nor freed");
    }
  }
  return out;
}

}  // namespace reader

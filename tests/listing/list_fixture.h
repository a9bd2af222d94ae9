// Shared pieces of the list tests: the thirty-client database, the list
// files expected of it (tests/listing/fixtures, built by hand from the
// description of the list output), and the keys that drive the list
// parameter screen.
#ifndef FOLIX_TESTS_LISTING_LIST_FIXTURE_H_
#define FOLIX_TESTS_LISTING_LIST_FIXTURE_H_

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/folixdb_runner.h"

namespace folix {

// The bytes of a fixture file.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(FOLIX_SOURCE_DIR) + "/tests/listing/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Database CLIENTS with the thirty clients of thirty_clients.csv: record n
// is row n; RefNo n, except records 29 (Côté, RefNo 50) and 30 (Müller,
// RefNo 100); record 24 has no entry date.
inline void MakeThirtyClients() { ImportClients("CLIENTS", Fixture("thirty_clients.csv")); }

// Keys of the list parameter screen, from its prompt back to its prompt.
// The sort picker with a key letter (N, R, D), left with Esc (no range
// dialog).
inline std::string SortKeys(const std::string& letter) { return "0" + letter + "<Esc>"; }
// The sort picker with a key letter, then its range dialog with `range`
// (the keys typed there).
inline std::string RangeKeys(const std::string& letter, const std::string& range) {
  return "0" + letter + "<Enter>" + range;
}
// The format picker with its key letter (L, 1, 2, D), left with Esc.
inline std::string FormatKeys(const std::string& letter) { return "1" + letter + "<Esc>"; }
// The device picker on File and the file name `name` (which must fill the
// name box to its last position, or end in "<Enter>").
inline std::string FileKeys(const std::string& name) { return "2F<Enter>" + name; }
// The device picker on the screen or the printer.
inline std::string DeviceKeys(const std::string& letter) { return "2" + letter + "<Esc>"; }

// The lines of a text (LF or CR LF line ends).
inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace folix

#endif  // FOLIX_TESTS_LISTING_LIST_FIXTURE_H_

// Clients as JSON (see client_json.h).
#include "exchange/client_json.h"

#include <cstdio>

#include "exchange/client_csv.h"

namespace folix {

// Turns one client into a single-line JSON object by walking the column names and the CSV row in
// step, every name and text passing through one escaper.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04X", u);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// The CSV row gives each value in its exported form; only RefNo changes
// kind, from text to number.
std::string RecordToJson(const ClientRecord& record) {
  const std::vector<std::string> names = HeaderRow();
  const std::vector<std::string> row = RecordToRow(record);
  std::string out = "{";
  // The index serves names, row and ClientField alike, so all three must keep the same order.
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(names[i]) + ':';
    uint32_t n = 0;
    // Bare only if the number prints back identically: 007 would give 7, so it stays quoted, as
    // JSON forbids leading zeros.
    const bool number = static_cast<ClientField>(i) == ClientField::kRefNo &&
                        ParseRefNo(row[i], &n) && std::to_string(n) == row[i];
    out += number ? row[i] : JsonString(row[i]);
  }
  return out + "}";
}

}  // namespace folix

// The CSV reader and the client rows it feeds: any bytes, any shape.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/client_csv.h"
#include "store/client_record.h"
#include "exchange/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folix;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  CsvReader reader(in);
  std::vector<std::string> row;
  std::string error;
  int line = 0;
  ColumnMap map;
  bool mapped = false;
  while (reader.Next(&row, &line, &error)) {
    if (!mapped) {
      mapped = error.empty() && MapColumns(row, &map, &error);
      if (!mapped) break;
      continue;
    }
    ClientRecord record;
    if (error.empty() && RowToRecord(map, row, &record, &error)) {
      // What export writes must read back as the same row.
      std::istringstream again(CsvRow(RecordToRow(record)));
      CsvReader back(again);
      std::vector<std::string> fields;
      if (!back.Next(&fields, &line, &error) || fields != RecordToRow(record)) __builtin_trap();
    }
  }
  return 0;
}

// The CSV reader: rows, fields, line numbers and the caps, as the import
// meets them, also where a field runs over the end of the reader's block.
#include "exchange/csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace folix {
namespace {

struct Row {
  std::vector<std::string> fields;
  int line;
  std::string error;
};

std::vector<Row> ReadAll(const std::string& text, char delimiter = ',') {
  std::istringstream in(text);
  CsvReader reader(in, delimiter);
  std::vector<Row> rows;
  Row row;
  while (reader.Next(&row.fields, &row.line, &row.error)) rows.push_back(row);
  return rows;
}

TEST(CsvReaderTest, RowsFieldsAndLines) {
  const struct {
    std::string text;
    char delimiter;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;
  } cases[] = {
      {"a,b,c\r\nd,,f\r\n", ',', {{"a", "b", "c"}, {"d", "", "f"}}, {1, 2}},
      {"a;b,c\nd;e", ';', {{"a", "b,c"}, {"d", "e"}}, {1, 2}},
      {"\"Smith, Anna\",\"say \"\"hi\"\"\"\n", ',', {{"Smith, Anna", "say \"hi\""}}, {1}},
      {"\"two\r\nlines\",x\rnext\n", ',', {{"two\r\nlines", "x"}, {"next"}}, {1, 3}},
      {"plain text,\"quoted\"\n,\n", ',', {{"plain text", "quoted"}, {"", ""}}, {1, 2}},
  };
  for (const auto& c : cases) {
    const std::vector<Row> rows = ReadAll(c.text, c.delimiter);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.text;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].fields, c.rows[i]) << c.text;
      EXPECT_EQ(rows[i].line, c.lines[i]) << c.text;
      EXPECT_EQ(rows[i].error, "") << c.text;
    }
  }
}

TEST(CsvReaderTest, FaultsOfARowAreNamed) {
  const struct {
    std::string text;
    std::vector<std::string> fields;
    std::string error;
  } cases[] = {
      {"\"closed\"after,x", {"closedafter", "x"}, "text after a closing quote"},
      {"in\"side,x", {"in\"side", "x"}, "a quote inside an unquoted field"},
      {"\"never closed", {"never closed"}, "a quoted field is not closed"},
      {std::string(1024, 'F') + ",x", {std::string(1024, 'F'), "x"}, ""},
      {std::string(1025, 'F') + ",x", {std::string(1024, 'F'), "x"},
       "a field longer than 1024 bytes (no field holds more than 56 characters)"},
      {"\"" + std::string(1030, 'Q') + "\"", {std::string(1024, 'Q')},
       "a field longer than 1024 bytes (no field holds more than 56 characters)"},
      {std::string(15 * 1024, 'a') + "," + std::string(1023, 'b'),
       std::vector<std::string>(15, std::string(1024, 'a')), ""},
  };
  for (const auto& c : cases) {
    const std::vector<Row> rows = ReadAll(c.text);
    ASSERT_EQ(rows.size(), 1u) << c.text.substr(0, 40);
    if (c.fields.size() == 15) {
      // 15 KiB of one field cut to 1 KiB, then the second: within the row cap.
      EXPECT_EQ(rows[0].fields.size(), 2u);
      EXPECT_EQ(rows[0].fields[0], std::string(1024, 'a'));
      EXPECT_EQ(rows[0].fields[1], std::string(1023, 'b'));
      continue;
    }
    EXPECT_EQ(rows[0].fields, c.fields) << c.text.substr(0, 40);
    EXPECT_EQ(rows[0].error, c.error) << c.text.substr(0, 40);
  }
}

// The row cap counts every byte of the row, its line end too: 16383 and
// the LF are a row, one more byte makes it one empty field with the fault,
// and the next row comes whole.
TEST(CsvReaderTest, ARowPastItsCapIsOneEmptyField) {
  std::string row;
  while (row.size() < 16384) row += std::string(999, 'x') + ",";
  row.resize(16383);
  for (const size_t size : {size_t{16383}, size_t{16384}}) {
    std::string text = row;
    if (size > text.size()) text += "y";
    const std::vector<Row> rows = ReadAll(text + "\nnext,row\n");
    ASSERT_EQ(rows.size(), 2u) << size;
    if (size == 16383) {
      EXPECT_EQ(rows[0].error, "") << size;
      EXPECT_EQ(rows[0].fields.size(), 17u);
    } else {
      EXPECT_EQ(rows[0].error, "a row longer than 16384 bytes");
      EXPECT_EQ(rows[0].fields, std::vector<std::string>{""});
    }
    EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"next", "row"}));
    EXPECT_EQ(rows[1].line, 2);
  }
}

// Many rows, fields running over the end of each block the reader takes:
// every field comes whole, every row on its own line.
TEST(CsvReaderTest, FieldsOverTheEndOfABlockComeWhole) {
  std::string text;
  std::vector<std::vector<std::string>> want;
  for (int i = 0; i < 6000; ++i) {
    std::vector<std::string> fields = {"Name number " + std::to_string(i), std::to_string(i),
                                       std::string(static_cast<size_t>(i % 37), 'r')};
    text += fields[0] + "," + fields[1] + ",\"" + fields[2] + "\"\r\n";
    want.push_back(fields);
  }
  ASSERT_GT(text.size(), 3 * 65536u);
  const std::vector<Row> rows = ReadAll(text);
  ASSERT_EQ(rows.size(), want.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].fields, want[i]) << i;
    ASSERT_EQ(rows[i].line, static_cast<int>(i) + 1);
  }
}

}  // namespace
}  // namespace folix

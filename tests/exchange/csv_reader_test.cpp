// The CSV reader: rows, fields, line numbers and the caps, as the import
// meets them, also where a field runs over the end of the reader's block.
#include "exchange/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string_view>
#include <string>
#include <vector>

namespace folix {
namespace {

struct Row {
  std::vector<std::string> fields;
  int line;
  std::string error;
};

bool operator==(const Row& a, const Row& b) {
  return a.fields == b.fields && a.line == b.line && a.error == b.error;
}

std::vector<Row> ReadAll(std::istream& in, char delimiter = ',') {
  CsvReader reader(in, delimiter);
  std::vector<Row> rows;
  Row row;
  while (reader.Next(&row.fields, &row.line, &row.error)) rows.push_back(row);
  return rows;
}

std::vector<Row> ReadAll(const std::string& text, char delimiter = ',') {
  std::istringstream in(text);
  return ReadAll(in, delimiter);
}

// A stream that hands out at most `chunk` bytes at a time, as a pipe or a
// terminal does: the reader then meets the end of its block anywhere.
class TrickleBuf : public std::streambuf {
 public:
  TrickleBuf(std::string text, size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

 protected:
  std::streamsize xsgetn(char* out, std::streamsize n) override {
    const size_t count = std::min({static_cast<size_t>(n), chunk_, text_.size() - pos_});
    text_.copy(out, count, pos_);
    pos_ += count;
    return static_cast<std::streamsize>(count);
  }
  int_type underflow() override {
    return pos_ < text_.size() ? traits_type::to_int_type(text_[pos_]) : traits_type::eof();
  }

 private:
  std::string text_;
  size_t chunk_;
  size_t pos_ = 0;
};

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

// Hostile rows read alike whether the input comes whole or a few bytes at
// a time (a run of plain bytes is taken at once only within the block at
// hand), and as views or as strings.
TEST(CsvReaderTest, RowsReadAlikeHoweverTheInputComes) {
  const std::string long_quoted = "\"" + std::string(1030, 'q') + "\"\"" + std::string(40, 'r') + "\"";
  // 16383 bytes of fields within their cap: with its LF the longest row.
  std::string capped;
  while (capped.size() < 16384) capped += std::string(1023, 'x') + ",";
  capped.resize(16383);
  const std::string texts[] = {
      capped + "\n" + capped + "\r\n" + capped + "y\nnext\n" + capped.substr(1) + "\r\n",
      "Name,RefNo\r\n\"Adler, Anna\",1\r\n\"two\r\nlines\",2\r\n\"say \"\"hi\"\"\",3\r\n",
      "a;b;\"c;d\"\ne;\"\";f\r\r\n\n;;\n",
      "\"\"\"\"\"\",\"\",\"x\"\"\",y\"z\"\n\"closed\"after,\"Caf\xC3\xA9\",e\xCC\x81\r\"never closed\n",
      "old,mac\rrows,only\rlast",
      "\xE2\x86\x90,\x1B[2J,\x00\x7F\xFF,\t\"\n" + std::string(1025, 'F') + "," + long_quoted + "\n",
      std::string(16383, 'x') + "\n" + std::string(16384, 'y') + "\nafter,cap\n" + std::string(20000, ',') + "\n",
      "12345678,\"12345678\",1234567,\"123456789\"\r\n" + std::string(7, 'a') + "\"" + std::string(9, 'b') + "\r\n",
      "\"\",\"\"\r\n,\r\n\r\n\"a\"\"b\",c\n\"a\"b,c\n\"a,b\",\"c\nd\"\n\"\"\n\"x\"\n\"e\r\nf\"\r\n",
      "a\rb,c\nd,e\r\r\nf,\"g\rh\"\ni,\"\r\"\n,\"\"\",\n\"\"\"\n\"a\",\"b\"\",c\nlast,\"row",
      "\"" + std::string(1024, 'q') + "\",\"" + std::string(1025, 'Q') + "\"\n" + std::string(1024, 'u') + ";" +
          std::string(1025, 'U') + "\r\n",
      std::string(16383, 'x') + "\r\n" + std::string(16382, 'x') + "\r\n" + std::string(16383, 'z') + "\n",
  };
  for (const std::string& text : texts) {
    for (const char delimiter : {',', ';'}) {
      const std::vector<Row> whole = ReadAll(text, delimiter);
      for (const size_t chunk : {size_t{1}, size_t{3}, size_t{8}, size_t{13}}) {
        TrickleBuf buf(text, chunk);
        std::istream in(&buf);
        EXPECT_EQ(ReadAll(in, delimiter), whole) << chunk << " " << text.substr(0, 30);
      }
      std::istringstream in(text);
      CsvReader reader(in, delimiter);
      std::vector<std::string_view> views;
      Row row;
      size_t n = 0;
      while (reader.Next(&views, &row.line, &row.error)) {
        ASSERT_LT(n, whole.size());
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), whole[n].fields);
        EXPECT_EQ(row.line, whole[n].line);
        EXPECT_EQ(row.error, whole[n].error);
        ++n;
      }
      EXPECT_EQ(n, whole.size());
    }
  }
}

}  // namespace
}  // namespace folix

// Comma-separated values as RFC 4180 has them: fields separated by commas,
// rows ended by CR LF (a bare LF or a bare CR is accepted too), a field in double quotes
// may hold commas, line ends and doubled quotes. Spreadsheets set to a
// language whose decimal mark is the comma (German, French, ...) separate
// the fields by semicolons instead; reader and writer take either.
#ifndef FOLIX_EXCHANGE_CSV_H_
#define FOLIX_EXCHANGE_CSV_H_

#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

// No field of a client holds more than 56 characters, at most 4 bytes each
// in UTF-8; a field longer than this is refused, its bytes not kept.
inline constexpr size_t kCsvMaxFieldBytes = 1024;
// A row longer than this is no row of client fields (13 of them): it is
// refused, its bytes not kept, and reading goes on after its end...
inline constexpr size_t kCsvMaxRowBytes = 16384;
// ...unless it runs on past this (an endless input, a quote never closed):
// then reading stops there.
inline constexpr size_t kCsvMaxScanBytes = 16u << 20;

// Reads rows one at a time from a stream of bytes, in memory bounded by the
// caps above whatever the input.
class CsvReader {
 public:
  explicit CsvReader(std::istream& in, char delimiter = ',') : in_(in), delimiter_(delimiter) {}

  // The delimiter of the first row still to be read, as a spreadsheet
  // wrote it: ';' when that row holds more semicolons than commas outside
  // quotes, else ','. Reads nothing away.
  char GuessDelimiter();
  void SetDelimiter(char delimiter) { delimiter_ = delimiter; }

  // Reads the next row into `fields`, views of the reader's own text of
  // it, valid until the next call. Returns false at the end of the
  // input and once Stopped. `line` receives the number of the line on which
  // the row starts (from 1). A quote left open at the end of the input, a
  // field longer than kCsvMaxFieldBytes (kept cut) and a row longer than
  // kCsvMaxRowBytes (given as one empty field) set `error`; a row longer
  // than kCsvMaxScanBytes also stops the reader.
  bool Next(std::vector<std::string_view>* fields, int* line, std::string* error);
  // The same row as strings of their own.
  bool Next(std::vector<std::string>* fields, int* line, std::string* error);

  // True once a row went past kCsvMaxScanBytes: nothing more is read.
  bool Stopped() const { return stopped_; }

 private:
  int Get();  // the next byte or -1; counts lines
  // The next byte or -1, left to be read.
  int Peek() { return pos_ < end_ || Fill() ? static_cast<unsigned char>(buffer_[pos_]) : -1; }
  bool Fill();  // reads the next block of the input; false at its end
  // Reads the row at the position at once, its fields as views of the
  // block, when the block holds all of it up to its LF (or CR LF) and it
  // needs nothing of the byte loop of Next: within the caps, no other CR,
  // each field unquoted without a quote or quoted without one inside.
  // What Next would give, for most rows of a file; false, with nothing
  // read and `fields` perhaps partly filled, otherwise.
  bool TakeWholeRow(std::vector<std::string_view>* fields);
  // Adds `c` to the field being read within the field cap (noting the cap
  // in `error`), nothing once the row is `over` its cap.
  void Keep(char c, bool over, std::string* error);
  // Takes into the field being read the bytes from the position on, up to
  // `room` of them, that are neither a quote, a line end nor (outside
  // quotes) the delimiter: what the byte loop of Next does with them, at
  // once. Their count.
  size_t TakeRun(size_t room, bool quoted);

  std::istream& in_;
  char delimiter_;
  int line_ = 1;
  bool stopped_ = false;
  std::vector<char> buffer_ = std::vector<char>(65536);
  size_t pos_ = 0, end_ = 0;  // the bytes of buffer_ not read yet
  // The kept text of the row being read: a row keeps at most one byte for
  // each of its kCsvMaxRowBytes. Its fields stand one after the other, the
  // one being read from start_ to kept_.
  std::unique_ptr<char[]> row_ = std::make_unique<char[]>(kCsvMaxRowBytes);
  size_t start_ = 0, kept_ = 0;
  std::vector<std::string_view> views_;  // the row for the Next of strings
};

// One row of CSV text, fields quoted where they need it, ended by CR LF.
std::string CsvRow(const std::vector<std::string>& fields, char delimiter = ',');

// Appends `field` to `row`, quoted when it needs it (the delimiter, a quote
// or a line end in it).
void AppendCsvField(std::string_view field, std::string* row, char delimiter = ',');

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CSV_H_

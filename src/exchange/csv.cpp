// Comma-separated values (see csv.h).
#include "exchange/csv.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace folix {

bool CsvReader::Fill() {
  const std::streamsize got = in_.rdbuf()->sgetn(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  pos_ = 0;
  end_ = got > 0 ? static_cast<size_t>(got) : 0;
  if (end_ == 0) in_.setstate(std::ios::eofbit);
  return end_ > 0;
}

int CsvReader::Get() {
  const int c = Peek();
  if (c < 0) return -1;
  ++pos_;
  // A lone CR ends a line as LF does (files written on old Macs); the CR
  // of a CR LF pair leaves the counting to its LF.
  if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
  return c;
}

namespace {

// Notes in `error` that a field went past its cap (when nothing is noted
// yet).
void NoteFieldCap(std::string* error) {
  if (error->empty()) {
    *error = "a field longer than " + std::to_string(kCsvMaxFieldBytes) +
             " bytes (no field holds more than 56 characters)";
  }
}

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kTops = 0x8080808080808080ull;

// The top bit of each byte of `word` that equals the byte of `pattern`
// (all eight alike); a false mark can stand only above a true one, so the
// lowest mark is always right.
inline uint64_t BytesEqual(uint64_t word, uint64_t pattern) {
  const uint64_t x = word ^ pattern;
  return (x - kOnes) & ~x & kTops;
}

}  // namespace

// Defined before its callers, so that the loops keep it inline.
inline void CsvReader::Keep(char c, bool over, std::string* error) {
  if (over) return;
  if (kept_ - start_ < kCsvMaxFieldBytes) {
    row_[kept_++] = c;
    return;
  }
  NoteFieldCap(error);
}

size_t CsvReader::TakeRun(size_t room, bool quoted) {
  const size_t limit = std::min(end_, pos_ + room);
  const char* const bytes = buffer_.data();
  char* const out = row_.get() + kept_;  // where the run goes
  // Inside quotes the delimiter is data: it is looked for as a quote then.
  const char delimiter = quoted ? '"' : delimiter_;
  size_t at = pos_;
  // Eight bytes at a time, each word copied whole (the bytes after a stop
  // are still within `room`, and overwritten by what comes next)...
  for (; at + 8 <= limit; at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    std::memcpy(out + (at - pos_), &word, 8);
    const uint64_t stops = BytesEqual(word, kOnes * static_cast<uint8_t>(delimiter)) |
                           BytesEqual(word, kOnes * '"') | BytesEqual(word, kOnes * '\n') |
                           BytesEqual(word, kOnes * '\r');
    if (stops != 0) {
      at += static_cast<size_t>(std::countr_zero(stops)) / 8;
      break;
    }
  }
  // ...then the rest one by one.
  for (; at < limit; ++at) {
    const char c = bytes[at];
    if (c == delimiter || c == '"' || c == '\n' || c == '\r') break;
    out[at - pos_] = c;
  }
  const size_t run = at - pos_;
  kept_ += run;
  pos_ = at;
  return run;
}

bool CsvReader::TakeWholeRow(std::vector<std::string_view>* fields) {
  const char* const begin = buffer_.data() + pos_;
  const char* const block_end = buffer_.data() + end_;
  const char* const lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<size_t>(block_end - begin)));
  if (lf == nullptr || static_cast<size_t>(lf + 1 - begin) > kCsvMaxRowBytes) return false;
  const char* const end = lf > begin && lf[-1] == '\r' ? lf - 1 : lf;  // CR LF or LF
  const size_t size = static_cast<size_t>(end - begin);
  if (std::memchr(begin, '\r', size) != nullptr) return false;  // a CR of its own ends a line too
  const char* quote = static_cast<const char*>(std::memchr(begin, '"', size));
  if (quote == nullptr) quote = end;
  const char* at = begin;
  for (;;) {
    const char* field = at;
    const char* field_end;
    if (at == quote && at != end) {
      // A quoted field: its quotes around it, none inside, the delimiter
      // or the end of the row after it.
      field = at + 1;
      field_end = static_cast<const char*>(std::memchr(field, '"', static_cast<size_t>(end - field)));
      if (field_end == nullptr || (field_end + 1 != end && field_end[1] != delimiter_)) return false;
      at = field_end + 1;
      quote = static_cast<const char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
      if (quote == nullptr) quote = end;
    } else {
      field_end = static_cast<const char*>(std::memchr(at, delimiter_, static_cast<size_t>(end - at)));
      if (field_end == nullptr) field_end = end;
      if (quote < field_end) return false;  // a quote inside an unquoted field
      at = field_end;
    }
    if (static_cast<size_t>(field_end - field) > kCsvMaxFieldBytes) return false;
    fields->emplace_back(field, static_cast<size_t>(field_end - field));
    if (at == end) break;
    ++at;  // the delimiter
  }
  pos_ = static_cast<size_t>(lf + 1 - buffer_.data());
  ++line_;
  return true;
}

// A small state machine: outside quotes a comma ends the field and a line
// end the row; inside quotes everything is data until the closing quote.
// Past the caps bytes are only scanned for the end of the row, not kept.
// The kept bytes of the row's fields stand one after the other in row_,
// the field being read from start_ to kept_.
bool CsvReader::Next(std::vector<std::string_view>* fields, int* line, std::string* error) {
  fields->clear();
  error->clear();
  if (stopped_ || Peek() < 0) return false;
  *line = line_;
  if (TakeWholeRow(fields)) return true;
  fields->clear();
  kept_ = start_ = 0;
  const auto field = [this] { return std::string_view(row_.get() + start_, kept_ - start_); };
  bool quoted = false;       // inside a quoted part
  bool was_quoted = false;   // the field began with a quote
  size_t row_bytes = 0;
  bool over = false;         // the row went past kCsvMaxRowBytes
  for (;;) {
    // The plain bytes of a field (most of a file) at once, as many as keep
    // the row and the field within their caps.
    if ((quoted || !was_quoted) && !over && row_bytes < kCsvMaxRowBytes &&
        kept_ - start_ < kCsvMaxFieldBytes) {
      row_bytes += TakeRun(std::min(kCsvMaxRowBytes - row_bytes, kCsvMaxFieldBytes - (kept_ - start_)), quoted);
    }
    int c = Get();
    if (c != -1 && ++row_bytes > kCsvMaxRowBytes && !over) {
      over = true;
      *error = "a row longer than " + std::to_string(kCsvMaxRowBytes) + " bytes";
      fields->clear();
      kept_ = start_ = 0;
    }
    if (row_bytes > kCsvMaxScanBytes) {
      *error = "a row longer than " + std::to_string(kCsvMaxScanBytes) +
               " bytes (a quote never closed, or no CSV text); reading stops here";
      stopped_ = true;
      fields->assign(1, {});
      return true;
    }
    if (quoted) {
      if (c == -1) {
        if (!over) *error = "a quoted field is not closed";
        fields->push_back(field());
        return true;
      }
      if (c == '"') {
        if (Peek() == '"') {
          Get();
          ++row_bytes;
          Keep('"', over, error);
        } else {
          quoted = false;
        }
      } else {
        Keep(static_cast<char>(c), over, error);
      }
      continue;
    }
    if (c == '\r' && Peek() == '\n') continue;  // CR LF ends the row
    if (c == -1 || c == '\n' || c == '\r' || c == delimiter_) {
      if (!over) fields->push_back(field());
      if (c != delimiter_) {
        if (over) fields->assign(1, {});
        return true;
      }
      start_ = kept_;
      was_quoted = false;
      continue;
    }
    if (c == '"' && kept_ == start_ && !was_quoted) {
      quoted = was_quoted = true;
      continue;
    }
    if (error->empty()) {
      if (was_quoted) *error = "text after a closing quote";
      if (!was_quoted && c == '"') *error = "a quote inside an unquoted field";
    }
    Keep(static_cast<char>(c), over, error);
  }
}

bool CsvReader::Next(std::vector<std::string>* fields, int* line, std::string* error) {
  if (!Next(&views_, line, error)) {
    fields->clear();
    return false;
  }
  // The strings of the row before serve again.
  fields->resize(views_.size());
  for (size_t i = 0; i < views_.size(); ++i) (*fields)[i].assign(views_[i]);
  return true;
}

char CsvReader::GuessDelimiter() {
  if (Peek() < 0) return ',';
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (size_t i = pos_; i < end_; ++i) {
    const char c = buffer_[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') ++commas;
    if (c == ';') ++semicolons;
  }
  return semicolons > commas ? ';' : ',';
}

namespace {

// True when `field` holds a byte that CSV must quote.
bool NeedsQuotes(std::string_view field, char delimiter) {
  for (const char c : field) {
    if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

}  // namespace

void AppendCsvField(std::string_view field, std::string* row, char delimiter) {
  if (!NeedsQuotes(field, delimiter)) {
    row->append(field);
    return;
  }
  *row += '"';
  for (char c : field) {
    if (c == '"') *row += '"';
    *row += c;
  }
  *row += '"';
}

std::string CsvRow(const std::vector<std::string>& fields, char delimiter) {
  std::string row;
  size_t size = 2;
  for (const std::string& f : fields) size += f.size() + 1;
  row.reserve(size);
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += delimiter;
    AppendCsvField(fields[i], &row, delimiter);
  }
  row += "\r\n";
  return row;
}

}  // namespace folix

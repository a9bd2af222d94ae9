// vCard text (see vcard.h).
#include "exchange/vcard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>

#include "base/cp437.h"
#include "base/strings.h"
#include "exchange/client_csv.h"
#include "exchange/text_encoding.h"

namespace folix {
namespace {

// `s` without the blanks and tabs at its end.
std::string_view WithoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The offset of the first ':' outside double quotes, or npos.
// `quotes` tells whether a '"' comes before it.
size_t ValueColon(std::string_view line, bool* quotes) {
  // Most lines have no quote before their first colon.
  const size_t colon = line.find(':');
  *quotes = line.substr(0, colon).find('"') != std::string_view::npos;
  if (!*quotes) return colon;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// True when the line's name and parameters (`head`) ask for
// quoted-printable.
bool IsQuotedPrintable(std::string_view head) {
  constexpr std::string_view kMark = "QUOTED-PRINTABLE";
  constexpr size_t kDash = kMark.find('-');
  // Found by its dash, which few heads have.
  for (size_t i = head.find('-', kDash); i != std::string_view::npos; i = head.find('-', i + 1)) {
    if (SameUpperCase(head.substr(i - kDash, kMark.size()), kMark)) return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperCaseChar(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quoted-printable decoded in place: =XX is the byte XX; a '=' that no two
// hex digits follow stays as it is. The decoded length.
size_t DecodeQuotedPrintable(char* text, size_t size) {
  size_t out = 0;
  for (size_t i = 0; i < size; ++i) {
    if (text[i] == '=' && i + 2 < size) {
      int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        text[out++] = static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    text[out++] = text[i];
  }
  return out;
}

// The value of the first parameter `name` of `prop`, or null.
const std::string_view* FirstParam(const VcardProperty& prop, std::string_view name) {
  for (const auto& [n, value] : prop.params) {
    if (n == name) return &value;
  }
  return nullptr;
}

// The value of `prop` from its raw text (`raw`, `size` bytes, written over
// in place): quoted-printable and CHARSET. A value in another character
// set is converted into `converted` (then true), which `prop->value` views.
bool DecodeValue(char* raw, size_t size, VcardProperty* prop, std::string* converted) {
  const std::string_view* encoding_param = FirstParam(*prop, "ENCODING");
  if (encoding_param != nullptr && SameUpperCase(*encoding_param, "QUOTED-PRINTABLE")) {
    size = DecodeQuotedPrintable(raw, size);
  }
  const std::string_view bytes(raw, size);
  const std::string_view* charset_param = FirstParam(*prop, "CHARSET");
  if (charset_param == nullptr || charset_param->empty() || SameUpperCase(*charset_param, "UTF-8") ||
      SameUpperCase(*charset_param, "UTF8")) {
    prop->value = bytes;
    return false;
  }
  const std::string charset = UpperCase(*charset_param);
  TextEncoding encoding = TextEncoding::kUtf8;
  if (!ParseEncodingName(charset, &encoding) || encoding == TextEncoding::kCp437) {
    prop->problem = "CHARSET=" + charset.substr(0, 40) +
                    " is not one that folixdb reads (UTF-8, ISO-8859-1, "
                    "US-ASCII, Windows-1252)";
    return false;
  }
  converted->clear();
  if (!EncodedToUtf8(bytes, encoding, converted)) {
    prop->problem = "a byte that " + charset + " has no character for";
    return false;
  }
  prop->value = *converted;
  return true;
}

// Adds one parameter text ("TYPE=work,voice", "WORK"; `size` bytes at
// `param`, written over in place) to `prop`: `eq` is the place of its
// first '=' (npos without), `quotes` whether it has a '"'.
void AddParam(char* param, size_t size, size_t eq, bool quotes, VcardProperty* prop) {
  char* raw = eq == std::string_view::npos ? param : param + eq + 1;
  const size_t raw_size = eq == std::string_view::npos ? size : size - eq - 1;
  size_t value_size = raw_size;
  if (quotes) {  // quotes removed
    value_size = 0;
    for (size_t i = 0; i < raw_size; ++i) {
      if (raw[i] != '"') raw[value_size++] = raw[i];
    }
  }
  const std::string_view value(raw, value_size);
  if (eq != std::string_view::npos) {
    for (size_t i = 0; i < eq; ++i) param[i] = UpperCaseChar(param[i]);
    prop->params.emplace_back(std::string_view(param, eq), value);
    return;
  }
  const bool encoding = SameUpperCase(value, "QUOTED-PRINTABLE") || SameUpperCase(value, "BASE64") ||
                        SameUpperCase(value, "8BIT") || SameUpperCase(value, "7BIT");
  prop->params.emplace_back(encoding ? "ENCODING" : "TYPE", value);
}

// What ParseProperty found besides the property.
struct ParsedLine {
  size_t head = 0;         // the bytes of the name and parameters, up to the colon
  bool converted = false;  // the value is of DecodeValue's `converted`
};

// Parses the logical line `line` (`size` bytes, written over in place: the
// names upper-cased, quotes and encodings undone) into `prop`; false, the
// line untouched, when it is no property line.
// `colon` is the line's ValueColon where it is known already (`quotes`
// then whether a quote comes before it), else npos.
bool ParseProperty(char* line, size_t size, size_t colon, bool quotes, VcardProperty* prop,
                   std::string* converted, ParsedLine* parsed) {
  const std::string_view whole(line, size);
  if (colon == std::string_view::npos) colon = ValueColon(whole, &quotes);
  if (colon == std::string_view::npos) return false;
  const std::string_view head = whole.substr(0, colon);
  // The name: up to the first ';', without a group before a '.'.
  size_t name_end = 0;
  size_t name_start = 0;
  for (; name_end < head.size() && head[name_end] != ';'; ++name_end) {
    if (head[name_end] == '.' && name_start == 0) name_start = name_end + 1;
  }
  if (name_start == name_end) return false;
  for (size_t i = name_start; i < name_end; ++i) line[i] = UpperCaseChar(line[i]);
  prop->name = std::string_view(line + name_start, name_end - name_start);
  // The parameters, split at each ';' outside quotes: at each ';' where
  // the head has none (most heads).
  if (!quotes) {
    for (size_t start = name_end + 1; start <= head.size();) {
      const size_t end = std::min(head.find(';', start), head.size());
      if (end > start) AddParam(line + start, end - start, head.substr(start, end - start).find('='), false, prop);
      start = end + 1;
    }
  } else {
    bool quoted = false;
    bool param_quotes = false;
    size_t start = name_end + 1;
    size_t eq = std::string_view::npos;
    for (size_t i = start; i <= head.size(); ++i) {
      if (i < head.size() && head[i] == '"') quoted = !quoted, param_quotes = true;
      if (i < head.size() && head[i] == '=' && eq == std::string_view::npos) eq = i - start;
      if (i == head.size() || (head[i] == ';' && !quoted)) {
        if (i > start) AddParam(line + start, i - start, eq, param_quotes, prop);
        start = i + 1;
        eq = std::string_view::npos;
        param_quotes = false;
      }
    }
  }
  parsed->head = colon;
  parsed->converted = DecodeValue(line + colon + 1, size - colon - 1, prop, converted);
  return true;
}

bool IsCardMark(const VcardProperty& prop, std::string_view name) {
  return prop.name == name && SameUpperCase(WithoutTrailingBlanks(prop.value), "VCARD");
}

}  // namespace

void VcardText::Clear() {
  if (blocks_.size() > 1) blocks_.resize(1);  // a large card's room goes
  if (!blocks_.empty() && blocks_[0].capacity > kBlock) blocks_.clear();
  if (!blocks_.empty()) blocks_[0].used = 0;
  current_ = 0;
  start_ = 0;
}

void VcardText::AddFirstBlock() {
  blocks_.push_back({std::make_unique<char[]>(kBlock), kBlock, 0});
  current_ = 0;
}

void VcardText::AppendWithRoom(const char* p, size_t n) {
  // The text begun moves to more room: a larger block in place of one it
  // has alone, else a block of its own after the texts before, whose
  // views stay where they are.
  Block* block = &blocks_[current_];
  const size_t size = block->used - start_;
  const size_t capacity = std::max(kBlock, 2 * (size + n));
  Block next{std::make_unique<char[]>(capacity), capacity, size};
  std::memcpy(next.bytes.get(), block->bytes.get() + start_, size);
  if (start_ == 0) {
    *block = std::move(next);
  } else {
    block->used = start_;
    blocks_.push_back(std::move(next));
    current_ = blocks_.size() - 1;
    start_ = 0;
    block = &blocks_[current_];
  }
  std::memcpy(block->bytes.get() + block->used, p, n);
  block->used += n;
}

std::string_view VcardText::End(size_t keep) {
  Block& block = blocks_[current_];
  block.used = start_ + keep;
  const std::string_view kept(block.bytes.get() + start_, keep);
  start_ = block.used;
  return kept;
}

std::string_view VcardText::Copy(std::string_view s) {
  Begin();
  Append(s.data(), s.size());
  return End(s.size());
}

VcardCard::VcardCard(const VcardCard& other)
    : line(other.line), ended(other.ended), properties(other.properties), problems(other.problems) {
  for (VcardProperty& p : properties) {
    p.name = text.Copy(p.name);
    for (auto& [name, value] : p.params) {
      name = text.Copy(name);
      value = text.Copy(value);
    }
    p.value = text.Copy(p.value);
  }
}

VcardCard& VcardCard::operator=(const VcardCard& other) {
  if (this != &other) *this = VcardCard(other);
  return *this;
}

bool VcardReader::Refill() {
  std::streambuf* buf = in_.rdbuf();
  if (chunk_.empty()) chunk_.resize(kChunk + kEndMark.size());  // room once, never filled in vain
  chunk_size_ = 0;
  chunk_pos_ = 0;
  // What the stream holds already, so that a pipe is read as it comes: of
  // a file, as much as the chunk takes; else at least the next byte.
  std::streamsize ready = buf->in_avail();
  if (ready <= 0) {
    if (buf->sgetc() == std::char_traits<char>::eof()) return false;
    ready = buf->in_avail();
  }
  ready = std::clamp<std::streamsize>(ready, 1, kChunk);
  chunk_size_ = static_cast<size_t>(std::max<std::streamsize>(buf->sgetn(chunk_.data(), ready), 0));
  return chunk_size_ > 0;
}

bool VcardReader::CardEndAhead() {
  // The bytes ahead, as many as the mark has, read on where the chunk
  // ends before them.
  if (chunk_size_ - chunk_pos_ < kEndMark.size()) {
    std::memmove(chunk_.data(), chunk_.data() + chunk_pos_, chunk_size_ - chunk_pos_);
    chunk_size_ -= chunk_pos_;
    chunk_pos_ = 0;
  }
  std::streambuf* buf = in_.rdbuf();
  while (chunk_size_ - chunk_pos_ < kEndMark.size()) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) break;
    chunk_[chunk_size_++] = static_cast<char>(c);
  }
  return SameUpperCase(std::string_view(chunk_.data() + chunk_pos_, std::min(kEndMark.size(), chunk_size_ - chunk_pos_)),
                       kEndMark);
}

void VcardReader::TakePhysical(VcardText* text, size_t limit, size_t own_limit, bool* cut) {
  size_t taken = 0;  // of this line
  for (;;) {
    // The first CR or LF: the first LF, and a CR before it.
    const char* from = chunk_.data() + chunk_pos_;
    const char* end = chunk_.data() + chunk_size_;
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
    const char* cr = static_cast<const char*>(
        std::memchr(from, '\r', static_cast<size_t>((lf != nullptr ? lf : end) - from)));
    const char* mark = cr != nullptr ? cr : lf;
    const size_t stop = mark != nullptr ? static_cast<size_t>(mark - chunk_.data()) : chunk_size_;
    const size_t room =
        std::min(limit > text->size() ? limit - text->size() : 0, own_limit > taken ? own_limit - taken : 0);
    if (stop - chunk_pos_ > room) *cut = true;
    const size_t n = std::min(room, stop - chunk_pos_);
    text->Append(from, n);
    taken += n;
    chunk_pos_ = stop;
    if (mark != nullptr || !Fill()) break;
  }
  if (chunk_pos_ < chunk_size_ && chunk_[chunk_pos_++] == '\r' && Fill() && chunk_[chunk_pos_] == '\n') {
    ++chunk_pos_;
  }
  ++next_number_;
}

bool VcardReader::Logical(VcardText* text, int* number, bool* cut) {
  if (!Fill()) return false;
  text->Begin();
  *number = next_number_;
  *cut = false;
  TakePhysical(text, kMaxVcardLine, kMaxVcardLine, cut);
  // The colon of the first physical line is the logical line's: what
  // follows only adds to its end.
  first_colon_ = ValueColon(std::string_view(text->data(), text->size()), &first_quotes_);
  const bool qp = IsQuotedPrintable(std::string_view(text->data(), std::min(first_colon_, text->size())));
  while (Fill()) {
    // A physical line counts against the limit with its leading blank.
    const char c = chunk_[chunk_pos_];
    size_t own_limit = kMaxVcardLine;
    if (c == ' ' || c == '\t') {
      ++chunk_pos_;  // a folded line goes on
      --own_limit;
    } else if (qp && text->size() > 0 && text->data()[text->size() - 1] == '=' && !CardEndAhead()) {
      text->Resize(text->size() - 1);  // a soft line break
    } else {
      break;  // the start of the next logical line
    }
    TakePhysical(text, kMaxVcardLine, own_limit, cut);
  }
  return true;
}

bool VcardReader::Next(VcardCard* card, std::vector<std::string>* stray) {
  // The properties of the card before are overwritten in place, so that
  // their buffers serve again; those left over go at the end.
  card->line = 0;
  card->ended = false;
  card->problems.clear();
  card->text.Clear();
  VcardText& text = card->text;
  size_t used = 0;
  bool open = false;
  int nested = 0;             // depth inside a card that belongs to a property
  bool agent_before = false;  // the property before was an AGENT without value
  if (begun_) {
    begun_ = false;
    card->line = begun_line_;
    open = true;
  }
  int number = 0;
  bool cut = false;
  bool finished = false;
  while (!finished && Logical(&text, &number, &cut)) {
    if (used == card->properties.size()) card->properties.emplace_back();
    VcardProperty& prop = card->properties[used];
    prop.line = number;
    prop.name = {};
    prop.params.clear();
    prop.value = {};
    prop.problem.clear();
    // A line outside a card is named as written, before the parse writes
    // over it.
    if (!open) outside_.assign(text.data(), text.size());
    ParsedLine found;
    const bool parsed = ParseProperty(text.data(), text.size(), first_colon_, first_quotes_, &prop, &converted_, &found);
    if (parsed && cut) {
      prop.value = {};
      found.converted = false;
      prop.problem = "the line is longer than " + std::to_string(kMaxVcardLine >> 20) +
                     " MiB; its value is left out";
    }
    const std::string_view line(text.data(), text.size());
    const bool begin = parsed && IsCardMark(prop, "BEGIN");
    const bool end = parsed && !begin && IsCardMark(prop, "END");
    const bool agent_now = agent_before;
    agent_before = false;
    bool keep = false;  // the line is a property of the card
    if (nested > 0) {
      // The card of an AGENT is part of that property, never a client.
      if (begin) ++nested;
      if (end) --nested;
    } else if (open && parsed && prop.name == std::string_view("AGENT")) {
      // 2.1 writes the agent's card after "AGENT:" or on its line.
      const std::string_view v = WithoutTrailingBlanks(prop.value);
      if (SameUpperCase(v, "BEGIN:VCARD")) {
        nested = 1;
        prop.value = {};
        found.converted = false;
      } else {
        agent_before = v.empty();
      }
      keep = true;
    } else if (open && agent_now && begin) {
      nested = 1;
    } else if (begin) {
      if (open) {  // a card that never ended is closed by the next one's start
        begun_ = true;
        begun_line_ = number;
        finished = true;
      }
      card->line = open ? card->line : number;
      open = true;
    } else if (end && open) {
      card->ended = true;
      finished = true;
    } else if (open) {
      keep = parsed;
      if (!parsed && line.find_first_not_of(" \t") != std::string::npos) {
        card->problems.push_back("line " + std::to_string(number) + ": not a vCard property: '" +
                                 ShownText(line) + "'");
      }
    } else if (outside_.find_first_not_of(" \t") != std::string::npos) {
      stray->push_back("line " + std::to_string(number) + ": outside a card: '" + ShownText(outside_) + "'");
    }
    // The line stays in the card's text only as the property it is: its
    // name and parameters when its value is left out.
    text.End(!keep ? 0 : (cut ? found.head : line.size()));
    if (!keep) continue;
    if (found.converted) prop.value = text.Copy(converted_);
    ++used;
  }
  card->properties.resize(used);
  return finished || open;
}

std::vector<VcardCard> ReadVcards(std::string_view text, std::vector<std::string>* stray) {
  std::istringstream in{std::string(text)};
  VcardReader reader(in);
  std::vector<VcardCard> cards;
  VcardCard card;
  while (reader.Next(&card, stray)) cards.push_back(std::move(card));
  return cards;
}

bool HasType(const VcardProperty& prop, std::string_view type) {
  for (const auto& [name, value] : prop.params) {
    if (name != "TYPE") continue;
    size_t start = 0;
    for (size_t i = 0; i <= value.size(); ++i) {
      if (i < value.size() && value[i] != ',') continue;
      if (i - start == type.size() && SameUpperCase(value.substr(start, i - start), type)) return true;
      start = i + 1;
    }
  }
  return false;
}

std::string_view ParamValue(const VcardProperty& prop, std::string_view name) {
  const std::string_view* value = FirstParam(prop, name);
  return value != nullptr ? *value : std::string_view();
}

std::string UnescapeText(std::string_view value) {
  if (value.find('\\') == std::string_view::npos) return std::string(value);  // most values
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    if (next == 'n' || next == 'N') out += '\n';
    else if (next == '\\' || next == ',' || next == ';' || next == ':') out += next;
    else out.append({'\\', next});
  }
  return out;
}

std::vector<std::string> SplitComponents(std::string_view value) {
  std::vector<std::string> parts;
  size_t start = 0;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == '\\') {
      i += 2;
    } else if (value[i] == ';') {
      parts.push_back(UnescapeText(value.substr(start, i - start)));
      start = ++i;
    } else {
      ++i;
    }
  }
  parts.push_back(UnescapeText(value.substr(std::min(start, value.size()))));
  return parts;
}

namespace {

// True when one of the eight bytes of `word` may have to be escaped: a
// control byte (line ends among them), a backslash, a comma, or, with
// `semicolon`, a semicolon.
bool MayNeedEscape(uint64_t word, bool semicolon) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto zero_byte = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  uint64_t found = ((word - 0x20 * kOnes) & ~word & kHighs) | zero_byte(word ^ ('\\' * kOnes)) |
                   zero_byte(word ^ (',' * kOnes));
  if (semicolon) found |= zero_byte(word ^ (';' * kOnes));
  return found != 0;
}

// What escaping does to each byte: kept, dropped (a carriage return),
// written after a backslash (a semicolon only in a component), or a line
// end written as backslash-n.
enum EscapeKind : uint8_t { kKeep, kDrop, kBackslash, kBackslashInPart, kLineEnd };
constexpr auto kEscapeKinds = [] {
  std::array<EscapeKind, 256> kinds{};
  kinds['\r'] = kDrop;
  kinds['\\'] = kBackslash;
  kinds[','] = kBackslash;
  kinds[';'] = kBackslashInPart;
  kinds['\n'] = kLineEnd;
  return kinds;
}();

// Writes the byte `c` escaped at `out`; returns the end of what it wrote.
char* WriteEscapedByte(char c, bool semicolon, char* out) {
  const EscapeKind kind = kEscapeKinds[static_cast<uint8_t>(c)];
  if (kind == kKeep || (kind == kBackslashInPart && !semicolon)) {
    *out++ = c;
  } else if (kind != kDrop) {
    *out++ = '\\';
    *out++ = kind == kLineEnd ? 'n' : c;
  }
  return out;
}

// Appends `text` escaped (WriteEscapedText) to `out`.
void AppendEscaped(std::string_view text, bool semicolon, std::string* out) {
  const size_t at = out->size();
  out->resize(at + 2 * text.size());
  out->resize(WriteEscapedText(text, semicolon, out->data() + at) - out->data());
}

std::string Escape(std::string_view text, bool semicolon) {
  std::string out;
  AppendEscaped(text, semicolon, &out);
  return out;
}

}  // namespace

char* WriteEscapedText(std::string_view text, bool semicolon, char* out) {
  size_t i = 0;
  // Eight bytes at a time while nothing in them needs a backslash (most
  // text), else byte by byte.
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (!MayNeedEscape(word, semicolon)) {
      std::memcpy(out, &word, 8);
      out += 8;
      continue;
    }
    for (size_t j = i; j < i + 8; ++j) out = WriteEscapedByte(text[j], semicolon, out);
  }
  for (; i < text.size(); ++i) out = WriteEscapedByte(text[i], semicolon, out);
  return out;
}

std::string EscapeText(std::string_view text) { return Escape(text, true); }
std::string EscapeTextValue(std::string_view text) { return Escape(text, false); }
void AppendEscapedText(std::string_view text, std::string* out) { AppendEscaped(text, true, out); }
void AppendEscapedTextValue(std::string_view text, std::string* out) { AppendEscaped(text, false, out); }

void AppendFoldedLine(std::string_view line, std::string* out) {
  size_t room = kMaxVcardLineOctets;
  while (line.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out->append(line.substr(0, cut));
    out->append("\r\n ");
    line.remove_prefix(cut);
    room = kMaxVcardLineOctets - 1;
  }
  out->append(line);
  out->append("\r\n");
}

std::string FoldLine(std::string_view line) {
  std::string out;
  AppendFoldedLine(line, &out);
  return out;
}

}  // namespace folix

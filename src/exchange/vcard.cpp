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

std::string UpperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

// The offset of the first ':' outside double quotes, or npos.
size_t ValueColon(std::string_view line) {
  // Most lines have no quote before their first colon.
  const size_t colon = line.find(':');
  if (line.substr(0, colon).find('"') == std::string_view::npos) return colon;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

// True when the line's name and parameters ask for quoted-printable.
bool IsQuotedPrintable(std::string_view line) {
  constexpr std::string_view kMark = "QUOTED-PRINTABLE";
  const std::string_view head = line.substr(0, ValueColon(line));
  for (size_t i = 0; i + kMark.size() <= head.size(); ++i) {
    if (UpperCaseChar(head[i]) == 'Q' && SameUpperCase(head.substr(i, kMark.size()), kMark)) return true;
  }
  return false;
}

// True for an END:VCARD line, which a stray '=' at the end of a
// quoted-printable value must not swallow.
bool IsCardEnd(std::string_view line) {
  constexpr std::string_view kEnd = "END:VCARD";
  return SameUpperCase(line.substr(0, kEnd.size()), kEnd);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = UpperCaseChar(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Quoted-printable decoded: =XX is the byte XX; a '=' that no two hex
// digits follow stays as it is.
std::string DecodeQuotedPrintable(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '=' && i + 2 < in.size()) {
      int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += in[i];
  }
  return out;
}

// The value of the first parameter `name` of `prop`, or null.
const std::string* FirstParam(const VcardProperty& prop, std::string_view name) {
  for (const auto& [n, value] : prop.params) {
    if (n == name) return &value;
  }
  return nullptr;
}

// The value of `prop` from its raw text: quoted-printable and CHARSET.
void DecodeValue(std::string_view raw, VcardProperty* prop) {
  const std::string* encoding_param = FirstParam(*prop, "ENCODING");
  std::string decoded;
  std::string_view bytes = raw;
  if (encoding_param != nullptr && SameUpperCase(*encoding_param, "QUOTED-PRINTABLE")) {
    decoded = DecodeQuotedPrintable(raw);
    bytes = decoded;
  }
  const std::string* charset_param = FirstParam(*prop, "CHARSET");
  const std::string charset = charset_param != nullptr ? UpperText(*charset_param) : "";
  if (charset.empty() || charset == "UTF-8" || charset == "UTF8") {
    prop->value.assign(bytes);
    return;
  }
  TextEncoding encoding = TextEncoding::kUtf8;
  if (!ParseEncodingName(charset, &encoding) || encoding == TextEncoding::kCp437) {
    prop->problem = "CHARSET=" + charset.substr(0, 40) +
                    " is not one that folixdb reads (UTF-8, ISO-8859-1, "
                    "US-ASCII, Windows-1252)";
    return;
  }
  if (!EncodedToUtf8(bytes, encoding, &prop->value)) {
    prop->value.clear();
    prop->problem = "a byte that " + charset + " has no character for";
  }
}

// Adds one parameter text ("TYPE=work,voice", "WORK") to `prop`.
void AddParam(std::string_view text, VcardProperty* prop) {
  const size_t eq = text.find('=');
  const std::string_view raw = eq == std::string_view::npos ? text : text.substr(eq + 1);
  std::string value;
  if (raw.find('"') == std::string_view::npos) {
    value.assign(raw);
  } else {
    for (char c : raw) {
      if (c != '"') value += c;
    }
  }
  if (eq != std::string_view::npos) {
    prop->params.emplace_back(UpperText(text.substr(0, eq)), value);
    return;
  }
  const std::string bare = UpperText(value);
  const bool encoding = bare == "QUOTED-PRINTABLE" || bare == "BASE64" ||
                        bare == "8BIT" || bare == "7BIT";
  prop->params.emplace_back(encoding ? "ENCODING" : "TYPE", value);
}

// Parses a logical line into `prop`; false when it is no property line.
bool ParseProperty(std::string_view line, VcardProperty* prop) {
  const size_t colon = ValueColon(line);
  if (colon == std::string_view::npos) return false;
  std::string_view head = line.substr(0, colon);
  size_t semi = head.find(';');
  std::string_view name = head.substr(0, semi);
  const size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(dot + 1);
  if (name.empty()) return false;
  prop->name.assign(name);
  for (char& c : prop->name) c = UpperCaseChar(c);
  if (semi != std::string_view::npos) prop->params.reserve(4);
  bool quoted = false;
  size_t start = semi == std::string_view::npos ? head.size() : semi + 1;
  for (size_t i = start; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      if (i > start) AddParam(head.substr(start, i - start), prop);
      start = i + 1;
    }
  }
  DecodeValue(line.substr(colon + 1), prop);
  return true;
}

bool IsCardMark(const VcardProperty& prop, std::string_view name) {
  if (prop.name != name) return false;
  std::string v = UpperText(prop.value);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
  return v == "VCARD";
}

}  // namespace

bool VcardReader::Fill() {
  if (chunk_pos_ < chunk_.size()) return true;
  std::streambuf* buf = in_.rdbuf();
  chunk_.clear();
  chunk_pos_ = 0;
  if (buf->sgetc() == std::char_traits<char>::eof()) return false;
  // What the stream holds already (at least the byte just seen), so that a
  // pipe is read as it comes.
  const std::streamsize ready = std::clamp<std::streamsize>(buf->in_avail(), 1, kChunk);
  chunk_.resize(static_cast<size_t>(ready));
  chunk_.resize(static_cast<size_t>(std::max<std::streamsize>(buf->sgetn(chunk_.data(), ready), 0)));
  return !chunk_.empty();
}

bool VcardReader::Physical(std::string* text, int* number, bool* cut) {
  if (peeked_) {
    peeked_ = false;
    text->swap(peek_);
    *number = peek_number_;
    *cut = peek_cut_;
    return true;
  }
  text->clear();
  *cut = false;
  if (!Fill()) return false;
  for (;;) {
    // The first CR or LF: the first LF, and a CR before it.
    const char* from = chunk_.data() + chunk_pos_;
    const char* end = chunk_.data() + chunk_.size();
    const char* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(end - from)));
    const char* cr = static_cast<const char*>(
        std::memchr(from, '\r', static_cast<size_t>((lf != nullptr ? lf : end) - from)));
    const char* mark = cr != nullptr ? cr : lf;
    const size_t stop = mark != nullptr ? static_cast<size_t>(mark - chunk_.data()) : chunk_.size();
    const bool ended = mark != nullptr;
    const size_t room = kMaxVcardLine - text->size();
    if (stop - chunk_pos_ > room) *cut = true;
    text->append(chunk_, chunk_pos_, std::min(room, stop - chunk_pos_));
    chunk_pos_ = stop;
    if (ended || !Fill()) break;
  }
  if (chunk_pos_ < chunk_.size() && chunk_[chunk_pos_++] == '\r' && Fill() && chunk_[chunk_pos_] == '\n') {
    ++chunk_pos_;
  }
  *number = next_number_++;
  return true;
}

bool VcardReader::Logical(std::string* text, int* number, bool* cut) {
  if (!Physical(text, number, cut)) return false;
  const bool qp = IsQuotedPrintable(*text);
  std::string& next = next_;
  int next_number = 0;
  bool next_cut = false;
  while (Physical(&next, &next_number, &next_cut)) {
    size_t from = 0;
    if (!next.empty() && (next[0] == ' ' || next[0] == '\t')) {
      from = 1;
    } else if (qp && !text->empty() && text->back() == '=' && !IsCardEnd(next)) {
      text->pop_back();  // a soft line break
    } else {
      peeked_ = true;  // the start of the next logical line
      peek_.swap(next);
      peek_number_ = next_number;
      peek_cut_ = next_cut;
      break;
    }
    const size_t room = kMaxVcardLine > text->size() ? kMaxVcardLine - text->size() : 0;
    if (next.size() - from > room) *cut = true;
    text->append(next, from, std::min(room, next.size() - from));
    *cut = *cut || next_cut;
  }
  return true;
}

bool VcardReader::Next(VcardCard* card, std::vector<std::string>* stray) {
  // The properties of the card before are overwritten in place, so that
  // their buffers serve again; those left over go at the end.
  card->line = 0;
  card->ended = false;
  card->problems.clear();
  size_t used = 0;
  auto done = [&](bool any) {
    card->properties.resize(used);
    return any;
  };
  bool open = false;
  int nested = 0;             // depth inside a card that belongs to a property
  bool agent_before = false;  // the property before was an AGENT without value
  if (begun_) {
    begun_ = false;
    card->line = begun_line_;
    open = true;
  }
  std::string line;
  int number = 0;
  bool cut = false;
  while (Logical(&line, &number, &cut)) {
    if (used == card->properties.size()) card->properties.emplace_back();
    VcardProperty& prop = card->properties[used];
    prop.line = number;
    prop.name.clear();
    prop.params.clear();
    prop.value.clear();
    prop.problem.clear();
    const bool parsed = ParseProperty(line, &prop);
    if (parsed && cut) {
      prop.value.clear();
      prop.problem = "the line is longer than " + std::to_string(kMaxVcardLine >> 20) +
                     " MiB; its value is left out";
    }
    const bool agent_now = agent_before;
    agent_before = false;
    if (nested > 0) {
      // The card of an AGENT is part of that property, never a client.
      if (parsed && IsCardMark(prop, "BEGIN")) ++nested;
      if (parsed && IsCardMark(prop, "END")) --nested;
      continue;
    }
    if (open && parsed && prop.name == std::string_view("AGENT")) {
      // 2.1 writes the agent's card after "AGENT:" or on its line.
      std::string v = UpperText(prop.value);
      while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
      if (v == "BEGIN:VCARD") {
        nested = 1;
        prop.value.clear();
      } else {
        agent_before = v.empty();
      }
      ++used;
      continue;
    }
    if (open && agent_now && parsed && IsCardMark(prop, "BEGIN")) {
      nested = 1;
      continue;
    }
    if (parsed && IsCardMark(prop, "BEGIN")) {
      if (open) {  // a card that never ended is closed by the next one's start
        begun_ = true;
        begun_line_ = number;
        return done(true);
      }
      card->line = number;
      open = true;
    } else if (parsed && IsCardMark(prop, "END") && open) {
      card->ended = true;
      return done(true);
    } else if (open) {
      if (parsed) ++used;
      else if (line.find_first_not_of(" \t") != std::string::npos)
        card->problems.push_back("line " + std::to_string(number) +
                                 ": not a vCard property: '" + ShownText(line) + "'");
    } else if (line.find_first_not_of(" \t") != std::string::npos) {
      stray->push_back("line " + std::to_string(number) + ": outside a card: '" +
                       ShownText(line) + "'");
    }
  }
  return done(open);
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
      if (SameUpperCase(std::string_view(value).substr(start, i - start), type)) return true;
      start = i + 1;
    }
  }
  return false;
}

std::string ParamValue(const VcardProperty& prop, std::string_view name) {
  const std::string* value = FirstParam(prop, name);
  return value != nullptr ? *value : "";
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

// Code page 437 <-> Unicode and UTF-8.
#include "base/cp437.h"

#include <cstring>

#include <array>
#include <unordered_map>

namespace folix {

namespace {

// The glyphs of the bytes 0x00-0x1F, 0x7F and 0x80-0xFF; 0x20-0x7E are ASCII.
constexpr char32_t kLow[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Unicode -> byte, built once from the tables above plus the look-alikes.
const std::unordered_map<char32_t, uint8_t>& ReverseTable() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    for (int b = 0; b < 256; ++b) t.emplace(Cp437ToUnicode(static_cast<uint8_t>(b)), b);
    t.emplace(0x03B2, 0xE1);  // beta, drawn as sharp s
    t.emplace(0x03BC, 0xE6);  // mu, drawn as micro sign
    t.emplace(0x2126, 0xEA);  // ohm sign, drawn as omega
    return t;
  }();
  return table;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return 0x2302;
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

char32_t Cp437Glyph(uint8_t byte) { return byte == 0 ? U' ' : Cp437ToUnicode(byte); }

int UnicodeToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  const auto& table = ReverseTable();
  const auto it = table.find(cp);
  return it == table.end() ? -1 : it->second;
}

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

Utf8Step DecodeUtf8(std::string_view in, char32_t* cp, size_t* used) {
  const unsigned char c0 = static_cast<unsigned char>(in[0]);
  *used = 1;
  if (c0 < 0x80) {
    *cp = c0;
    return Utf8Step::kChar;
  }
  size_t len;
  char32_t value;
  char32_t min;
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    len = 2, value = c0 & 0x1F, min = 0x80;
  } else if (c0 >= 0xE0 && c0 <= 0xEF) {
    len = 3, value = c0 & 0x0F, min = 0x800;
  } else if (c0 >= 0xF0 && c0 <= 0xF4) {
    len = 4, value = c0 & 0x07, min = 0x10000;
  } else {
    return Utf8Step::kInvalid;
  }
  for (size_t i = 1; i < len; ++i) {
    if (i >= in.size()) return Utf8Step::kIncomplete;
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (!IsContinuation(c)) return Utf8Step::kInvalid;
    value = (value << 6) | (c & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as soon as
    // the second byte shows them, so an incomplete answer is never wrong.
    if (i == 1) {
      const char32_t top = value << (6 * (len - 2));
      if (top + ((1u << (6 * (len - 2))) - 1) < min) return Utf8Step::kInvalid;
      if (len == 3 && top >= 0xD800 && top <= 0xDFFF) return Utf8Step::kInvalid;
      if (len == 4 && top > 0x10FFFF) return Utf8Step::kInvalid;
    }
  }
  *cp = value;
  *used = len;
  return Utf8Step::kChar;
}

namespace {

// True when the eight bytes at `at` are all printable ASCII: none has its
// top bit set, none lies below 0x20 (adding 0x60 leaves its top bit clear)
// and none is 0x7F (adding 1 sets it). Bytes below 0x80 never carry into
// the next byte.
bool PrintableWord(const char* at) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  uint64_t w;
  std::memcpy(&w, at, 8);
  return (w & kTops) == 0 && (((~(w + 0x60 * kOnes)) | (w + kOnes)) & kTops) == 0;
}

}  // namespace

size_t PrintableAsciiRun(std::string_view text) {
  size_t n = 0;
  while (text.size() - n >= 8 && PrintableWord(text.data() + n)) n += 8;
  // Fewer than eight left after printable ones: the last eight bytes, which
  // overlap those, tell for the rest.
  if (n < text.size() && n >= 8 && text.size() - n < 8 && PrintableWord(text.data() + text.size() - 8)) {
    return text.size();
  }
  while (n < text.size() && static_cast<uint8_t>(text[n]) >= 0x20 && static_cast<uint8_t>(text[n]) < 0x7F) ++n;
  return n;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  // Text made of printable ASCII only (most text) is copied whole.
  const size_t ascii = PrintableAsciiRun(bytes);
  std::string out(bytes.substr(0, ascii));
  if (ascii == bytes.size()) return out;
  out.reserve(bytes.size() + 8);
  for (const char c : bytes.substr(ascii)) AppendUtf8(Cp437ToUnicode(static_cast<uint8_t>(c)), &out);
  return out;
}

bool Utf8ToCp437(std::string_view utf8, std::string* out, size_t* bad_offset) {
  size_t pos = PrintableAsciiRun(utf8);
  out->assign(utf8.substr(0, pos));
  while (pos < utf8.size()) {
    char32_t cp = 0;
    size_t used = 0;
    const Utf8Step step = DecodeUtf8(utf8.substr(pos), &cp, &used);
    const int byte = step == Utf8Step::kChar ? UnicodeToCp437(cp) : -1;
    if (byte < 0) {
      if (bad_offset != nullptr) *bad_offset = pos;
      return false;
    }
    out->push_back(static_cast<char>(byte));
    pos += used;
  }
  return true;
}

std::string Utf8ToCp437Shown(std::string_view utf8) {
  std::string out;
  for (;;) {
    std::string part;
    size_t bad = 0;
    const bool whole = Utf8ToCp437(utf8, &part, &bad);
    out += part;
    if (whole) return out;
    out += '?';
    char32_t cp = 0;
    size_t used = 1;
    DecodeUtf8(utf8.substr(bad), &cp, &used);
    utf8.remove_prefix(bad + (used > 0 ? used : 1));
  }
}

}  // namespace folix

// Text from outside as a message shows it (see shown_text.h).
#include "base/shown_text.h"

#include <utf8proc.h>

#include "base/cp437.h"

namespace folix {

namespace {

// Calls `each(cp, bytes)` for each character of `utf8`, with cp -1 for a
// byte that starts no character.
template <class F>
void ForEachChar(std::string_view utf8, F each) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    size_t used = 1;
    const bool ok = DecodeUtf8(utf8.substr(pos), &cp, &used) == Utf8Step::kChar;
    // At least one byte is consumed each time, so damaged text cannot stall the loop.
    if (!ok) used = 1;
    // The wider signed type keeps -1 apart from every char32_t value.
    each(ok ? static_cast<int64_t>(cp) : -1, utf8.substr(pos, used));
    pos += used;
  }
}

// The C escape of byte `b` (one that does not show).
std::string EscapedByte(unsigned char b) {
  switch (b) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
  }
  // Always three octal digits, so a digit that follows in the text cannot be read as part of the
  // escape: 0x1B gives \033.
  const char digits[] = {'\\', static_cast<char>('0' + (b >> 6)),
                         static_cast<char>('0' + ((b >> 3) & 7)), static_cast<char>('0' + (b & 7))};
  return std::string(digits, 4);
}

}  // namespace

bool IsShowableChar(char32_t cp) {
  // Refuses controls, format characters such as direction overrides, surrogates, private-use and
  // unassigned code points, and line and paragraph separators. An ordinary blank shows.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return false;
    default: return true;
  }
}

std::string QuotedName(std::string_view utf8) {
  bool plain = true;
  ForEachChar(utf8, [&](int64_t cp, std::string_view) {
    if (cp < 0 || !IsShowableChar(static_cast<char32_t>(cp))) plain = false;
  });
  // A quote or backslash alone does not cause quoting; one character that cannot be shown does.
  return plain ? std::string(utf8) : QuotedText(utf8);
}

std::string QuotedText(std::string_view utf8) {
  std::string out = "'";
  ForEachChar(utf8, [&](int64_t cp, std::string_view bytes) {
    if (cp == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again, as a shell reads it: a'b
      // becomes 'a'\''b'.
      out += "'\\''";
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp >= 0 && IsShowableChar(static_cast<char32_t>(cp))) {
      out += bytes;
    } else {
      // Every byte of the character is escaped, so U+0085 comes out as \302\205.
      for (const char b : bytes) out += EscapedByte(static_cast<unsigned char>(b));
    }
  });
  return out + "'";
}

std::string ShowableText(std::string_view utf8) {
  std::string out;
  // The result never outgrows the input, since each '?' stands for at least one byte.
  out.reserve(utf8.size());
  ForEachChar(utf8, [&](int64_t cp, std::string_view bytes) {
    if (cp >= 0 && IsShowableChar(static_cast<char32_t>(cp))) {
      out += bytes;
    } else {
      out += '?';
    }
  });
  return out;
}

}  // namespace folix

// Text from outside as field text (see field_text.h).
#include "base/field_text.h"

#include <cstdlib>
#include <memory>

#include <utf8proc.h>

#include "base/cp437.h"
#include "base/nearest_pc.h"

namespace folix {

namespace {

// True for a combining mark: a character drawn on the one before it.
bool IsCombiningMark(char32_t cp) {
  // The three mark categories are nonspacing, spacing and enclosing.
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

}  // namespace

char ShownByte(uint8_t byte) {
  // NUL must be tested first, since IsControlByte is true for it too and would turn it into '?'.
  if (byte == 0) return ' ';
  return IsControlByte(byte) ? '?' : static_cast<char>(byte);
}

int FieldByteOf(char32_t cp) {
  const int byte = UnicodeToCp437(cp);
  // The -1 test comes first because the cast would turn -1 into 255, an ordinary byte.
  return byte < 0 || IsControlByte(static_cast<uint8_t>(byte)) ? -1 : byte;
}

std::string ComposeUtf8(std::string_view utf8) {
  // Printable ASCII, which composition leaves as it is.
  if (PrintableAsciiRun(utf8) == utf8.size()) return std::string(utf8);
  utf8proc_uint8_t* composed = nullptr;
  // The length is passed and the null-termination option is not set, so a zero byte inside the
  // text does not end it.
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                   static_cast<utf8proc_ssize_t>(utf8.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (n < 0) return std::string(utf8);  // not valid UTF-8
  // utf8proc allocates the result with malloc and leaves it to the caller, hence std::free; the
  // copy below is made before it is released.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(composed, &std::free);
  return std::string(reinterpret_cast<const char*>(composed), static_cast<size_t>(n));
}

// Decodes the first character, extends `end` over the marks that follow, then composes that
// stretch. "e" with U+0301 is 1 + 2 bytes; it composes to the two bytes of U+00E9, and 3 is
// returned.
size_t ComposedCharAt(std::string_view utf8, char32_t* cp) {
  size_t used = 0;
  if (DecodeUtf8(utf8, cp, &used) != Utf8Step::kChar) return 0;
  size_t end = used;
  while (end < utf8.size()) {
    char32_t mark = 0;
    size_t mark_used = 0;
    if (DecodeUtf8(utf8.substr(end), &mark, &mark_used) != Utf8Step::kChar ||
        !IsCombiningMark(mark)) {
      break;
    }
    end += mark_used;
  }
  if (end == used) return used;
  const std::string composed = ComposeUtf8(utf8.substr(0, end));
  char32_t first = 0;
  size_t first_used = 0;
  // The marks count as taken only if everything composed into a single character. Otherwise `cp`
  // still holds the first character, and the marks stay in the input for the caller.
  if (DecodeUtf8(composed, &first, &first_used) == Utf8Step::kChar &&
      first_used == composed.size()) {
    *cp = first;
    return end;
  }
  return used;
}

std::string PastedFieldText(std::string_view utf8) {
  const std::string composed = ComposeUtf8(utf8);
  std::string out;
  size_t pos = 0;
  while (pos < composed.size()) {
    char32_t cp = 0;
    size_t used = 1;
    if (DecodeUtf8(std::string_view(composed).substr(pos), &cp, &used) != Utf8Step::kChar) {
      // Skipping a single byte keeps the loop moving, whatever the failed decode left in `used`.
      used = 1;  // a byte that starts no character
    } else if (cp == U'\t') {
      // Tab and line ends are handled before FieldByteOf, which never returns a byte below 32 and
      // so would drop them.
      out.push_back('\t');
    } else if (cp == U'\r' || cp == U'\n') {
      out.push_back('\r');
      // Takes the LF along with its CR, so that the pair yields one 13 and not two.
      if (cp == U'\r' && pos + 1 < composed.size() && composed[pos + 1] == '\n') ++used;
    } else if (const int byte = FieldByteOf(cp); byte >= 0) {
      out.push_back(static_cast<char>(byte));
    }
    pos += used;
  }
  return out;
}

FieldTextFault FieldTextFromUtf8(std::string_view utf8, std::string* out, size_t* bad_offset,
                                 std::string* replaced) {
  if (PrintableAsciiRun(utf8) == utf8.size()) {  // most text: nothing to compose or map
    out->assign(utf8);
    return FieldTextFault::kNone;
  }
  const std::string composed = ComposeUtf8(utf8);
  out->clear();
  size_t pos = 0;
  while (pos < composed.size()) {
    // Printable ASCII is its own field byte: a run of it goes over whole.
    const size_t ascii = PrintableAsciiRun(std::string_view(composed).substr(pos));
    if (ascii > 0) {
      out->append(composed, pos, ascii);
      pos += ascii;
      continue;
    }
    char32_t cp = 0;
    size_t used = 0;
    FieldTextFault fault = FieldTextFault::kNone;
    const char* nearest = nullptr;
    if (DecodeUtf8(std::string_view(composed).substr(pos), &cp, &used) != Utf8Step::kChar) {
      // The order of these branches decides the result. A nearest text is tried before any fault,
      // so the section sign is replaced when `replaced` is given and is a kControl fault when it
      // is not.
      fault = FieldTextFault::kNotUtf8;
    } else if (FieldByteOf(cp) < 0 && replaced != nullptr &&
               (nearest = NearestPcText(cp)) != nullptr) {
      const std::string_view bytes(composed.data() + pos, used);
      // Searching for the bytes is enough to find a duplicate, because in UTF-8 one character's
      // bytes never match across the boundary of others.
      if (replaced->find(bytes) == std::string::npos) replaced->append(bytes);
      *out += nearest;
      pos += used;
      continue;
    } else if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || UnicodeToCp437(cp) < 0) {
      // Control characters are tested by code point, so they are reported here and not as the
      // picture of a control byte.
      fault = FieldTextFault::kNoCodePageForm;
    } else if (FieldByteOf(cp) < 0) {
      fault = FieldTextFault::kControl;
    }
    if (fault != FieldTextFault::kNone) {
      if (bad_offset != nullptr) *bad_offset = pos;
      return fault;
    }
    // FieldByteOf cannot be -1 here, since each such character was replaced or faulted above.
    out->push_back(static_cast<char>(FieldByteOf(cp)));
    pos += used;
  }
  return FieldTextFault::kNone;
}

}  // namespace folix

// Character sets into UTF-8 (see text_encoding.h).
#include "exchange/text_encoding.h"

#include "base/strings.h"

#include "base/cp437.h"

namespace folix {
namespace {

// Windows-1252's characters at 0x80..0x9F (0 where it has none).
const char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};


bool ValidUtf8(std::string_view bytes) {
  size_t i = PrintableAsciiRun(bytes);  // most text, valid as it stands
  while (i < bytes.size()) {
    char32_t cp = 0;
    size_t used = 1;
    // Decoding starts anew at each character's first byte; one step that yields no character, a
    // sequence cut short at the end included, fails the whole text.
    if (DecodeUtf8(bytes.substr(i), &cp, &used) != Utf8Step::kChar) return false;
    i += used;
  }
  return true;
}

}  // namespace

bool ParseEncodingName(std::string_view name, TextEncoding* encoding) {
  const std::string n = LowerCaseAscii(name);
  if (n == "utf-8" || n == "utf8") *encoding = TextEncoding::kUtf8;
  else if (n == "cp1252" || n == "windows-1252") *encoding = TextEncoding::kCp1252;
  else if (n == "latin1" || n == "iso-8859-1" || n == "iso8859-1" || n == "us-ascii" || n == "ascii")
    *encoding = TextEncoding::kLatin1;
  else if (n == "cp437" || n == "ibm437") *encoding = TextEncoding::kCp437;
  else return false;
  return true;
}

bool EncodedToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out) {
  // `bytes` must not view the text of `out`, which is emptied here before they are read.
  out->clear();
  switch (encoding) {
    case TextEncoding::kUtf8:
      if (!ValidUtf8(bytes)) return false;
      out->assign(bytes);
      return true;
    case TextEncoding::kCp437:
      *out = Cp437ToUtf8(bytes);
      return true;
    case TextEncoding::kCp1252:
    case TextEncoding::kLatin1: {
      // Printable ASCII is the same in both and in UTF-8: a run of it goes
      // over whole.
      const size_t ascii = PrintableAsciiRun(bytes);
      out->assign(bytes.substr(0, ascii));
      for (char c : bytes.substr(ascii)) {
        const unsigned char u = static_cast<unsigned char>(c);
        char32_t cp = u;
        // In Windows-1252, 0x80 becomes U+20AC by the table. In Latin-1 it stays U+0080, as there
        // each byte is its own code point; from 0xA0 up that holds for both.
        if (encoding == TextEncoding::kCp1252 && u >= 0x80 && u < 0xA0) cp = kCp1252High[u - 0x80];
        // A zero from the table, as for 0x81, means no character. A NUL byte in the input gives
        // zero as well but is kept, hence the test of `u`.
        if (cp == 0 && u != 0) return false;
        AppendUtf8(cp, out);
      }
      return true;
    }
  }
  return false;
}

}  // namespace folix

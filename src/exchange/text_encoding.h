// The character sets that files from other programs come in, turned into
// UTF-8: what a spreadsheet saves (Windows-1252, Latin-1), what an old PC
// program writes (code page 437) and what vCards name in CHARSET.
#ifndef FOLIX_EXCHANGE_TEXT_ENCODING_H_
#define FOLIX_EXCHANGE_TEXT_ENCODING_H_

#include <string>
#include <string_view>

namespace folix {

enum class TextEncoding { kUtf8, kCp1252, kLatin1, kCp437 };

// The encoding named `name` (any case): utf-8 (utf8), cp1252
// (windows-1252), latin1 (iso-8859-1, us-ascii, ascii) or cp437. False for
// any other name.
bool ParseEncodingName(std::string_view name, TextEncoding* encoding);

// `bytes` in `encoding` as UTF-8. False when a byte has no character in
// that encoding (Windows-1252 leaves five unused) or, for UTF-8, when the
// bytes are not valid UTF-8; `out` is then unspecified.
bool EncodedToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_TEXT_ENCODING_H_

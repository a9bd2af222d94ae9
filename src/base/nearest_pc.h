// The nearest PC letters for characters the PC character set lacks.
//
// Clients come in from address books and spreadsheets with letters that
// code page 437 has no form for: the Polish ł, the Hungarian ő, the Czech č,
// the Turkish ş and ğ, typographic quotes and dashes. Rather than refuse such
// a client, an import writes the nearest PC text: the letter without its
// mark (ł l, č c, ş s, ğ g, ż z, Ł L), a letter with a double acute as the
// umlaut the PC has (ő ö, ű ü), ligatures and special letters spelt out
// (œ oe, Þ Th, ẞ SS), typographic signs as their plain forms (‘ ’ ', “ ” ",
// – —  -, … ..., € EUR). Letters of other scripts (Cyrillic, Greek, CJK)
// have no nearest PC text.
#ifndef FOLIX_BASE_NEAREST_PC_H_
#define FOLIX_BASE_NEAREST_PC_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace folix {

// The nearest code page 437 text (one to three bytes) for `cp`, or null when
// there is none. Meant for characters without a code page 437 form of their
// own; a character that has one may still be listed (the section sign, whose
// PC form is a control byte's picture).
const char* NearestPcText(char32_t cp);

// Converts UTF-8 text to code page 437 bytes in `out` as Utf8ToCp437 does,
// except that a character without a code page 437 form is written as its
// nearest PC text where it has one. Each character so replaced is appended
// once to `replaced` (UTF-8, in the order first met) when given. Returns
// false, with the byte offset of the offending character in `bad_offset`
// when given, when the text is not valid UTF-8 or holds a character with
// neither form; `out` then holds the bytes converted before it.
bool Utf8ToNearestCp437(std::string_view utf8, std::string* out, std::string* replaced = nullptr,
                        size_t* bad_offset = nullptr);

// Adds each character of `chars` (UTF-8, as Utf8ToNearestCp437 names them)
// to `list`, a blank between them, each once however often it comes: the
// list a warning names.
void AddReplacedCharacters(std::string_view chars, std::string* list);

}  // namespace folix

#endif  // FOLIX_BASE_NEAREST_PC_H_

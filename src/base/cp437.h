// Code page 437, the PC character set, and its Unicode forms.
//
// Inside the program every character is a byte of code page 437. Text
// leaves for the terminal and for other tools as UTF-8, and typed or
// imported UTF-8 comes back as code page 437 bytes. Every one of the 256
// bytes has a glyph: 0x01 is U+263A, 0x7F U+2302, 0xB0 U+2591, 0xC9 U+2554
// and so on; 0x00 is U+0000 and shows as a blank.
#ifndef FOLIX_BASE_CP437_H_
#define FOLIX_BASE_CP437_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// The Unicode character of a code page 437 byte (0x00 gives U+0000).
char32_t Cp437ToUnicode(uint8_t byte);

// What the screen shows for a cell holding `byte`: its Unicode character,
// with 0x00 shown as a blank (U+0020).
char32_t Cp437Glyph(uint8_t byte);

// The code page 437 byte of a Unicode character, or -1 when it has none.
// Every result of Cp437ToUnicode maps back to its byte; a few look-alikes
// map too (U+03B2 beta to 0xE1, U+03BC mu to 0xE6, U+2126 ohm to 0xEA).
int UnicodeToCp437(char32_t cp);

// Appends the UTF-8 form of `cp` to `out`. Requires a valid scalar value.
void AppendUtf8(char32_t cp, std::string* out);

// Result of DecodeUtf8.
enum class Utf8Step { kChar, kIncomplete, kInvalid };

// Decodes the UTF-8 character at the start of `in` (non-empty). kChar: `cp`
// and `used` are set. kIncomplete: `in` is a valid but unfinished start of a
// character. kInvalid: the first byte does not start a valid character
// (overlong forms, surrogates and values past U+10FFFF are invalid); `used`
// is 1, the byte to skip.
Utf8Step DecodeUtf8(std::string_view in, char32_t* cp, size_t* used);

// The length of the run of printable ASCII (0x20-0x7E) at the start of
// `text`: bytes that are the same in UTF-8 and in the PC character set.
size_t PrintableAsciiRun(std::string_view text);

// The UTF-8 text of code page 437 bytes (0x00 becomes U+0000).
std::string Cp437ToUtf8(std::string_view bytes);

// Converts UTF-8 text to code page 437 bytes in `out`. Returns false, with
// the byte offset of the offending character in `bad_offset` when given,
// when the text is not valid UTF-8 or holds a character without a code page
// 437 form; `out` then holds the bytes converted before it.
bool Utf8ToCp437(std::string_view utf8, std::string* out,
                 size_t* bad_offset = nullptr);

// `utf8` (a path or a system message as the system spells it) as the screen
// shows it: code page 437, with "?" for each character that has no code
// page 437 form or is not valid UTF-8.
std::string Utf8ToCp437Shown(std::string_view utf8);

}  // namespace folix

#endif  // FOLIX_BASE_CP437_H_

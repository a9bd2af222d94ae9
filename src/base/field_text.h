// Text from outside (typed, pasted, imported) as the text of a field.
//
// A field holds code page 437 bytes from 32 up: the bytes 0-31 and 127 are
// controls to a terminal or a printer, even though the PC character set
// draws them as pictures (U+2190 is 27, ESC; U+2022 is 7, BEL), so a field
// never takes them, whichever way they come. Text is composed first
// (Unicode NFC), so that "e" followed by a combining acute becomes the one
// character U+00E9 and then its byte 0x82, instead of losing the accent.
#ifndef FOLIX_BASE_FIELD_TEXT_H_
#define FOLIX_BASE_FIELD_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace folix {

// True for the bytes that a terminal or a printer takes as controls: 0-31
// and 127.
constexpr bool IsControlByte(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The byte a stored code page 437 character is written as where other
// programs read it (exports, PC code page lists): a NUL, which the screen
// shows blank, as a blank; another control byte as '?'; any other byte
// itself.
char ShownByte(uint8_t byte);

// The field byte of a Unicode character: its code page 437 byte, or -1 when
// it has none or that byte is a control (0-31, 127).
int FieldByteOf(char32_t cp);

// `utf8` composed (Unicode NFC). Text that is not valid UTF-8 comes back as
// it is.
std::string ComposeUtf8(std::string_view utf8);

// The character that starts `utf8` (non-empty, valid UTF-8 at its start)
// together with the combining marks right after it, composed into one
// character where Unicode has one (e + U+0301 is U+00E9). Returns the bytes
// it takes, 0 when `utf8` does not start with a complete character; where
// the marks do not compose, only the first character is taken.
size_t ComposedCharAt(std::string_view utf8, char32_t* cp);

// The text of a paste as the fields take it: composed, each character its
// field byte, a Tab as 9 and each line end (CR LF, CR or LF) as 13; every
// other control (ESC among them), the pictures of the control bytes and
// characters without a code page 437 form are left out, so that nothing of
// a paste can act as a command key.
std::string PastedFieldText(std::string_view utf8);

// Why a text cannot be a field's text.
enum class FieldTextFault { kNone, kNotUtf8, kNoCodePageForm, kControl };

// Converts UTF-8 text to field text: composed, then each character as its
// field byte; with `replaced` given, a character without one that has a
// nearest PC text (nearest_pc.h) is written as that text and appended once
// to `replaced` (UTF-8, in the order first met). kNoCodePageForm: a character the PC character set has no
// field byte for, the control characters (U+0000-U+001F, U+007F-U+009F)
// among them; kControl: the picture of a control byte (U+2190, U+2022 ...). On a fault `out` holds the bytes before it and `bad_offset`
// (when given) the offset in the composed text of the character at fault.
FieldTextFault FieldTextFromUtf8(std::string_view utf8, std::string* out,
                                 size_t* bad_offset = nullptr, std::string* replaced = nullptr);

}  // namespace folix

#endif  // FOLIX_BASE_FIELD_TEXT_H_

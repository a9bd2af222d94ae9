// The character set the terminal works in, as the user's locale names it.
//
// The screen holds code page 437 bytes; the terminal shows and sends
// characters of its own set. Under a UTF-8 locale every cell is its code
// page 437 glyph in UTF-8. Under another set (ISO-8859-1, ISO-8859-15,
// KOI8-R, ...) a glyph the set holds is written as that character. The
// frame pieces and shades it lacks are drawn with the terminal's own line
// drawing (terminfo acsc, named by the VT100 letters: 'l' the upper left
// corner, 'q' a horizontal line, 'a' the checker board; double and single
// lines alike), and so are the few other VT100 graphics (the diamond, the
// bullet, °, ±, ≤, ≥, π, £); the blocks (full and half) as a blank in
// reverse video; any other glyph is written `?`.
// Bytes the terminal sends are characters of the same set, handed on as
// UTF-8, so that the key decoder sees one form whatever the terminal: a
// Latin-1 0xFC arrives as U+00FC (code page 437 129), and a Latin-1 byte of
// 0x80-0x9F as the C1 character it is, text that the decoder names as
// uncoded, never a control.
//
// The C and POSIX locales name no set of their own (only ASCII, which
// would leave every letter beyond it and every frame to `?` or line
// drawing): there the terminal is taken to be UTF-8, as a terminal is
// today unless its user chose otherwise. So is a set that iconv does not
// know.
#ifndef FOLIX_PLATFORM_TERMINAL_CHARSET_H_
#define FOLIX_PLATFORM_TERMINAL_CHARSET_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace folix {

// How one screen character reaches the terminal.
struct TerminalGlyph {
  enum Kind : uint8_t { kText, kLineDrawing, kBlock, kMissing };
  Kind kind = kText;
  // kText: the Unicode character to write; kLineDrawing: the VT100 letter
  // of the line drawing character; kBlock: a blank, written in reverse
  // video; kMissing: '?'.
  char32_t ch = U' ';
  bool operator==(const TerminalGlyph&) const = default;
};

class TerminalCharset {
 public:
  // UTF-8.
  TerminalCharset();
  // The set named `codeset` (as nl_langinfo(CODESET) names it: "UTF-8",
  // "ISO-8859-1", ...); UTF-8 for the ASCII of the C locale
  // ("ANSI_X3.4-1968") and for a name iconv does not know.
  explicit TerminalCharset(std::string_view codeset);
  ~TerminalCharset();
  TerminalCharset(TerminalCharset&&) noexcept;
  TerminalCharset& operator=(TerminalCharset&&) noexcept;

  bool IsUtf8() const { return converter_ == nullptr; }
  // "UTF-8", or the set's name as given.
  const std::string& Name() const { return name_; }

  // How the cell byte `cp437` is written.
  TerminalGlyph Glyph(uint8_t cp437) const { return glyphs_[cp437]; }

  // The bytes the terminal sent, as UTF-8. The start of a character of
  // several bytes whose rest has not come yet waits for the next call; a
  // byte that starts no character of the set is dropped.
  std::string DecodeInput(std::string_view bytes);

  // UTF-8 text (messages written around the screen) in the set, each
  // character the set lacks, each C1 control and each byte that is no
  // UTF-8 as `?`.
  std::string EncodeText(std::string_view utf8) const;

 private:
  struct Converter;
  void BuildGlyphs();

  std::string name_ = "UTF-8";
  std::unique_ptr<Converter> converter_;  // null for UTF-8
  std::array<TerminalGlyph, 256> glyphs_{};
  std::string pending_;  // the unfinished start of a character sent
};

// The set the terminal works in by the user's locale (the rule above),
// read without changing the program's own locale.
TerminalCharset LocaleTerminalCharset();

// Takes the user's locale (setlocale(LC_ALL, "")) and returns the set the
// terminal works in. Where that is UTF-8 by the rule above but the locale
// is not (C, POSIX), the character type becomes C.UTF-8 (else en_US.UTF-8),
// so that the screen library writes UTF-8.
TerminalCharset UseLocaleCharset();

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_CHARSET_H_

// The terminal's character set: what each screen character becomes on a
// terminal that is not UTF-8, and what the keys it sends arrive as.
#include "platform/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"
#include "platform/key_decoder.h"

namespace folix {
namespace {

TerminalGlyph Text(char32_t ch) { return {TerminalGlyph::kText, ch}; }
TerminalGlyph Line(char letter) { return {TerminalGlyph::kLineDrawing, static_cast<char32_t>(letter)}; }
const TerminalGlyph kBlock = {TerminalGlyph::kBlock, U' '};
const TerminalGlyph kMissing = {TerminalGlyph::kMissing, U'?'};

// The key bytes of a character without a code page 437 form.
std::string Uncoded(char32_t cp) {
  return std::string{'\0', '\x01', static_cast<char>(cp >> 16), static_cast<char>(cp >> 8), static_cast<char>(cp)};
}

// What the terminal's bytes arrive as, through the set and the key decoder.
std::string KeysOf(TerminalCharset& charset, const std::string& bytes) {
  return DecodeKeys(charset.DecodeInput(bytes));
}

TEST(TerminalCharsetTest, Latin1ShowsItsLettersAndDrawsTheFramesItLacks) {
  const TerminalCharset latin1("ISO-8859-1");
  ASSERT_FALSE(latin1.IsUtf8());
  struct Case {
    uint8_t cell;
    TerminalGlyph shown;
  } const cases[] = {
      {'A', Text(U'A')},
      {0x00, Text(U' ')},
      {0x81, Text(U'\u00FC')},  // ü
      {0x8E, Text(U'\u00C4')},  // Ä
      {0xE1, Text(U'\u00DF')},  // ß
      {0xF8, Text(U'\u00B0')},  // ° is a Latin-1 letter, no line drawing
      {0xFA, Text(U'\u00B7')},  // ·
      {0xC9, Line('l')},        // ╔ the double frame as the terminal's lines
      {0xCD, Line('q')},        // ═
      {0xBB, Line('k')},        // ╗
      {0xBA, Line('x')},        // ║
      {0xC8, Line('m')},        // ╚
      {0xBC, Line('j')},        // ╝
      {0xDA, Line('l')},        // ┌ the single frame
      {0xC4, Line('q')},        // ─
      {0xC5, Line('n')},        // ┼
      {0xCC, Line('t')},        // ╠
      {0xB9, Line('u')},        // ╣
      {0xCB, Line('w')},        // ╦
      {0xCA, Line('v')},        // ╩
      {0xB0, Line('a')},        // ░ the background pattern as the checker board
      {0xB2, Line('a')},        // ▓
      {0xE3, Line('{')},        // π
      {0xF3, Line('y')},        // ≤
      {0xDB, kBlock},           // █ the solid box
      {0xDF, kBlock},           // ▀
      {0xE0, kMissing},         // α: neither in Latin-1 nor a line
      {0x9F, kMissing},         // ƒ
      {0x01, kMissing},         // ☺
      {0x1B, kMissing},         // ←, the picture of ESC
      {0xFE, kMissing},         // ■
  };
  for (const Case& c : cases) EXPECT_EQ(latin1.Glyph(c.cell), c.shown) << "cell " << int{c.cell};
}

// Whatever a cell holds (a stored control byte among them: 7, 8, 10, 13,
// 27), it reaches a terminal of any set as a character or line drawing,
// never as a control.
TEST(TerminalCharsetTest, NoCellReachesTheTerminalAsAControl) {
  const std::u32string vt100_graphics = U"`afgjklmnqtuvwxyz{}~";
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1252", "UTF-8"}) {
    const TerminalCharset charset(name);
    for (int b = 0; b < 256; ++b) {
      const TerminalGlyph g = charset.Glyph(static_cast<uint8_t>(b));
      if (g.kind == TerminalGlyph::kLineDrawing) {
        EXPECT_NE(vt100_graphics.find(g.ch), std::u32string::npos) << name << " cell " << b;
      } else {
        EXPECT_TRUE(g.ch >= 0x20 && !(g.ch >= 0x7F && g.ch <= 0x9F)) << name << " cell " << b;
      }
    }
  }
}

TEST(TerminalCharsetTest, ASetWithFramesOfItsOwnWritesThem) {
  const TerminalCharset koi8("KOI8-R");
  ASSERT_FALSE(koi8.IsUtf8());
  EXPECT_EQ(koi8.Glyph(0xC9), Text(U'\u2554'));  // ╔ is a KOI8-R character
  EXPECT_EQ(koi8.Glyph(0xDB), Text(U'\u2588'));  // █ too
  EXPECT_EQ(koi8.Glyph(0x81), kMissing);         // ü is not
}

TEST(TerminalCharsetTest, UnderUtf8EveryCellIsItsGlyph) {
  for (const char* name : {"UTF-8", "utf8", "ANSI_X3.4-1968", "", "NO-SUCH-SET-7"}) {
    const TerminalCharset charset(name);
    EXPECT_TRUE(charset.IsUtf8()) << name;
    for (int b = 0; b < 256; ++b) {
      const uint8_t cell = static_cast<uint8_t>(b);
      ASSERT_EQ(charset.Glyph(cell), Text(Cp437Glyph(cell))) << name << " cell " << b;
    }
    TerminalCharset input(name);
    EXPECT_EQ(input.DecodeInput("M\xC3\xBCller"), "M\xC3\xBCller");
    EXPECT_EQ(charset.EncodeText("M\xC3\xBCller \xE2\x82\xAC"), "M\xC3\xBCller \xE2\x82\xAC");
  }
}

TEST(TerminalCharsetTest, Latin1KeysArriveAsThePcCharacters) {
  struct Case {
    const char* name;
    std::string typed;  // the bytes a Latin-1 terminal sends
    std::string keys;
  } const cases[] = {
      {"umlauts", "M\xFCller \xC4rger", "M\x81ller \x8Erger"},
      {"sharp s and accents", "\xDF\xE9\xE7", "\xE1\x82\x87"},
      {"a letter the PC lacks is named", "\xD8", Uncoded(0xD8)},
      {"C1 CSI is text, never a sequence", "a\x9B" "2Jb", "a" + Uncoded(0x9B) + "2Jb"},
      {"C1 NEL and OSC", "\x85\x9D", Uncoded(0x85) + Uncoded(0x9D)},
      {"keys still work", "\x1B[A\r\x7F", std::string("\0\x48\r\b", 4)},
  };
  for (const Case& c : cases) {
    TerminalCharset latin1("ISO-8859-1");
    EXPECT_EQ(KeysOf(latin1, c.typed), c.keys) << c.name;
  }
}

TEST(TerminalCharsetTest, ALatin1PasteStaysText) {
  TerminalCharset latin1("ISO-8859-1");
  KeyDecoder decoder;
  decoder.Feed(latin1.DecodeInput("\x1B[200~M\xFC\x1B" "0ller\x9B" "2J\t\xC4rger\x1B[201~"));
  std::string keys;
  for (int k = decoder.TakeByte(); k >= 0; k = decoder.TakeByte()) keys.push_back(static_cast<char>(k));
  EXPECT_EQ(keys, std::string("\0\xFE", 2));
  std::string text;
  ASSERT_TRUE(decoder.TakePaste(&text));
  EXPECT_EQ(text, "M\x81" "0ller2J\t\x8Erger");
}

// CP1258 writes accents as combining marks after the letter: a letter
// typed alone arrives at once, and one with its mark as the PC's letter.
TEST(TerminalCharsetTest, ALetterAndItsMarkArriveComposed) {
  TerminalCharset cp1258("CP1258");
  ASSERT_FALSE(cp1258.IsUtf8());
  EXPECT_EQ(KeysOf(cp1258, "a"), "a");
  EXPECT_EQ(KeysOf(cp1258, "Jose\xEC"), "Jos\x82");
}

TEST(TerminalCharsetTest, ACharacterOfSeveralBytesWaitsForItsRest) {
  TerminalCharset euc("EUC-JP");
  ASSERT_FALSE(euc.IsUtf8());
  EXPECT_EQ(euc.DecodeInput("a\xA4"), "a");
  EXPECT_EQ(euc.DecodeInput("\xA2" "b"), "\xE3\x81\x82" "b");  // あ
  // A byte that starts no character is dropped, the rest kept.
  EXPECT_EQ(euc.DecodeInput("\xFF" "c"), "c");
}

TEST(TerminalCharsetTest, TextIsWrittenInTheSetWithQuestionMarks) {
  const TerminalCharset latin1("ISO-8859-1");
  struct Case {
    std::string utf8, written;
  } const cases[] = {
      {"M\xC3\xBCller \xC3\x84rger", "M\xFCller \xC4rger"},
      {"5 \xE2\x82\xAC", "5 ?"},        // € is not Latin-1
      {"\xCE\xB1-\xE2\x95\x94", "?-?"},  // α, ╔
      {"bad \xFF end", "bad ? end"},
      {"Type EXIT to return to FOLIX.\r\n", "Type EXIT to return to FOLIX.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(latin1.EncodeText(c.utf8), c.written) << c.utf8;
}

}  // namespace
}  // namespace folix

// The terminal key decoder as a pure function of input bytes.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

namespace folix {
namespace {

// A key without a character is two bytes, NUL and its scan code. The braces build the string from
// single characters, so the leading NUL is kept.
std::string X(int scan) { return std::string{'\0', static_cast<char>(scan)}; }
// A character without a code page 437 form: kUncoded and its code point.
std::string U(char32_t cp) {
  // The code point follows in three bytes, high byte first: 0x20AC gives 00 20 AC after the two
  // bytes of the mark.
  return X(1) + std::string{static_cast<char>(cp >> 16), static_cast<char>(cp >> 8), static_cast<char>(cp)};
}

// Input and keys are strings, not pointers, because both may hold NUL bytes.
struct Case {
  const char* name;
  std::string input;
  std::string keys;
};

TEST(KeyDecoderTest, SequencesBecomePcKeys) {
  // Some literals are split, as in "\x1b" "1", because a hex escape would swallow a following hex
  // digit. In sequences such as ESC [ 1;5D the second number is one more than the modifier bits: 5
  // is Ctrl and selects another key, 2 is Shift and is ignored, 6 is both and counts as Ctrl.
  // Characters whose code page 437 byte already means a key are named by code point: the note's
  // 0x0D would read as Enter, the house's 0x7F as the key that blanks a field.
  const Case cases[] = {
      {"letters", "aZ9 ~", "aZ9 ~"},
      {"Enter CR", "\r", "\r"},
      {"Enter LF", "\n", "\r"},
      {"keypad Enter", "\x1bOM", "\r"},
      {"Esc alone", "\x1b", "\x1b"},
      {"Backspace DEL", "\x7f", "\b"},
      {"Backspace Ctrl-H", "\x08", "\b"},
      {"Ctrl-U blanks the field", "\x15", "\x7f"},
      {"Tab", "\t", "\t"},
      {"NUL dropped", std::string("a\0b", 3), "ab"},
      {"F1 xterm", "\x1bOP", X(59)},
      {"F1 vt", "\x1b[11~", X(59)},
      {"F1 linux", "\x1b[[A", X(59)},
      {"F1 via Ctrl-F", "\x06", X(59)},
      {"F1 via Alt-1", "\x1b" "1", X(59)},
      {"F2 xterm", "\x1bOQ", X(60)},
      {"F5", "\x1b[15~", X(63)},
      {"F10", "\x1b[21~", X(68)},
      {"F12 dropped", "\x1b[24~x", "x"},
      {"Up", "\x1b[A", X(72)},
      {"Down app mode", "\x1bOB", X(80)},
      {"Left", "\x1b[D", X(75)},
      {"Right", "\x1b[C", X(77)},
      {"Home CSI H", "\x1b[H", X(71)},
      {"Home SS3", "\x1bOH", X(71)},
      {"Home 1~", "\x1b[1~", X(71)},
      {"Home 7~", "\x1b[7~", X(71)},
      {"End CSI F", "\x1b[F", X(79)},
      {"End SS3", "\x1bOF", X(79)},
      {"End 4~", "\x1b[4~", X(79)},
      {"End 8~", "\x1b[8~", X(79)},
      {"PgUp", "\x1b[5~", X(73)},
      {"PgDn", "\x1b[6~", X(81)},
      {"Ins", "\x1b[2~", X(82)},
      {"Del", "\x1b[3~", X(83)},
      {"Ctrl-Left", "\x1b[1;5D", X(115)},
      {"Ctrl-Right", "\x1b[1;5C", X(116)},
      {"Ctrl-Home", "\x1b[1;5H", X(119)},
      {"Ctrl-End", "\x1b[1;5F", X(117)},
      {"Ctrl-Home 1;5~", "\x1b[1;5~", X(119)},
      // The Linux console sends Ctrl-arrows, Ctrl-Home and Ctrl-End as the
      // plain keys; control letters stand in for them.
      {"Ctrl-Left via Ctrl-L", "\x0c", X(115)},
      {"Ctrl-Right via Ctrl-R", "\x12", X(116)},
      {"Ctrl-Home via Ctrl-T", "\x14", X(119)},
      {"Ctrl-End via Ctrl-E", "\x05", X(117)},
      {"Ctrl-T as CSI u", "\x1b[116;5u", X(119)},
      {"Ctrl-End rxvt", "\x1b[8^", X(117)},
      {"Ctrl-Home rxvt", "\x1b[7^", X(119)},
      {"Ctrl-Left rxvt", "\x1bOd", X(115)},
      {"Ctrl-Right rxvt", "\x1bOc", X(116)},
      {"Shift-Up is Up", "\x1b[1;2A", X(72)},
      {"Alt-Home is Home", "\x1b[1;3H", X(71)},
      {"Ctrl-Shift-Left", "\x1b[1;6D", X(115)},
      {"Shift-Tab", "\x1b[Z", X(15)},
      {"focus report dropped", "\x1b[Ia\x1b[O", "a"},
      {"unknown CSI dropped", "\x1b[?1;2cq", "q"},
      {"CSI u letter", "\x1b[97u", "a"},
      {"CSI u Ctrl-U", "\x1b[117;5u", "\x7f"},
      {"modifyOtherKeys Enter", "\x1b[27;2;13~", "\r"},
      {"Esc then letter", "\x1b" "y", "\x1by"},
      {"Esc Esc", "\x1b\x1b", "\x1b\x1b"},
      {"Esc then Up", "\x1b\x1b[A", "\x1b" + X(72)},
      {"cut-off CSI at flush", "\x1b[", "\x1b["},
      {"keypad digit app mode", "\x1bOq", "1"},
      {"UTF-8 accents", "C\xC3\xB4t\xC3\xA9", "C\x93t\x82"},
      {"box drawing", "\xE2\x95\x94", "\xC9"},
      {"no cp437 form named", "a\xE2\x82\xAC" "b", "a" + U(0x20AC) + "b"},
      {"O with stroke named", "\xC3\x98ster", U(0xD8) + "ster"},
      {"sharp s is 225", "Stra\xC3\x9F" "e", "Stra\xE1" "e"},
      {"glyph of a control byte named", "\xE2\x99\xAA", U(0x266A)},  // 0x0D's glyph
      {"house glyph named", "\xE2\x8C\x82", U(0x2302)},
      {"emoji named", "\xF0\x9F\x98\x80", U(0x1F600)},
      {"combining acute composed", "Jose\xCC\x81!", "Jos\x82!"},
      {"combining diaeresis on a capital", "U\xCC\x88" "ber", "\x9A" "ber"},
      {"mark without a composed form named", "q\xCC\x81r", "q" + U(0x301) + "r"},
      {"C1 CSI named", "a\xC2\x9B" "2Jb", "a" + U(0x9B) + "2Jb"},
      {"right-to-left override named", "a\xE2\x80\xAE" "b", "a" + U(0x202E) + "b"},
      {"invalid UTF-8 dropped", "a\xFF\x80z", "az"},
      {"cut-off UTF-8 at flush dropped", "a\xC3", "a"},
      {"several keys", "ab\x1b[Ac\r", "ab" + X(72) + "c\r"},
  };
  for (const Case& c : cases) {
    // Starts as true, so the check below proves that the decoder clears it.
    bool brk = true;
    EXPECT_EQ(DecodeKeys(c.input, {}, &brk), c.keys) << c.name;
    EXPECT_FALSE(brk) << c.name;
  }
}

TEST(KeyDecoderTest, ABracketedPasteIsTextBesideTheKeys) {
  // The pasted text is kept out of the key stream, which carries just a two-byte mark at the place
  // of the paste. That way a pasted Enter or Esc cannot act as a key, and the reader knows when to
  // fetch the text.
  KeyDecoder decoder;
  // Keys, then a paste in three reads (its end sequence cut in two), then a key.
  decoder.Feed("a\x1b[200~x\x1b" "DY\t\xE2\x86\x90Jose\xCC\x81\r\n\x1b[");
  // Outside a paste this would turn the waiting ESC [ into two keys. Here it must stay, or the end
  // sequence would never be recognised.
  decoder.Flush();  // no escape delay ends a paste
  decoder.Feed("20");
  // Nothing is reported as pending although half the end sequence is held, so a caller has no
  // escape delay to run.
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed("1~b");
  std::string keys;
  // The loop tests for zero or more, since 0 is a valid byte and -1 marks the end.
  for (int k = decoder.TakeByte(); k >= 0; k = decoder.TakeByte()) keys.push_back(static_cast<char>(k));
  EXPECT_EQ(keys, std::string("a\0\xFE" "b", 4));
  std::string text;
  ASSERT_TRUE(decoder.TakePaste(&text));
  // ESC and the arrow are dropped, the accent is composed into one byte, and CR LF becomes a
  // single CR.
  EXPECT_EQ(text, "xDY\tJos\x82\r");
  // A paste is handed out once.
  EXPECT_FALSE(decoder.TakePaste(&text));
}

TEST(KeyDecoderTest, CtrlCIsABreakNote) {
  bool brk = false;
  // The Ctrl-C byte yields no key, only the note; the keys on both sides of it survive.
  EXPECT_EQ(DecodeKeys("a\x03" "b", {}, &brk), "ab");
  EXPECT_TRUE(brk);
}

TEST(KeyDecoderTest, TheTerminalsOwnSequencesComeFirst) {
  // A terminal whose Ctrl-Home is ESC [ 5 $ ... and whose F1 is odd.
  const std::vector<KeySequence> table = {{"\x1b[1;5H", X(71)},  // overrides the general form
                                          {"\x1b[99z", X(119)},
                                          {"x", X(59)}};            // not ESC: ignored
  // By the general rules the first sequence would be Ctrl-Home, 119, but the table's entry wins.
  // The typed x stays an x, because its entry does not begin with ESC.
  EXPECT_EQ(DecodeKeys("\x1b[1;5H\x1b[99zx", table), X(71) + X(119) + "x");
}

TEST(KeyDecoderTest, WaitsForTheRestOfASequence) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.Pending());
  // Esc is held back, as it may be the start of a longer sequence.
  EXPECT_FALSE(d.HasByte());
  d.Feed("[");
  EXPECT_TRUE(d.Pending());
  d.Feed("1;5");
  EXPECT_FALSE(d.HasByte());
  d.Feed("D");
  EXPECT_FALSE(d.Pending());
  // The finished sequence comes out as Ctrl-Left, one byte at a time: the NUL, then 115.
  EXPECT_EQ(d.TakeByte(), 0);
  EXPECT_EQ(d.TakeByte(), 115);
  EXPECT_EQ(d.TakeByte(), -1);
  d.Feed("\xE2\x95");  // half a character
  EXPECT_TRUE(d.Pending());
  d.Feed("\x94");
  // Bytes come back as 0 to 255. A signed value here would be negative and could be mistaken for
  // the end mark.
  EXPECT_EQ(d.TakeByte(), 0xC9);
}

TEST(KeyDecoderTest, AnEscapeDelayExpiryGivesEsc) {
  KeyDecoder d;
  d.Feed("\x1b");
  // Stands for the end of the escape delay: what was held is released as the keys typed.
  d.Flush();
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(d.TakeByte(), 27);
  EXPECT_EQ(d.TakeByte(), -1);
  // ESC O also opens longer sequences such as F1, so without the flush the decoder would go on
  // waiting for a third byte.
  d.Feed("\x1bO");  // Esc, then a capital O typed after the delay
  d.Flush();
  EXPECT_EQ(d.TakeByte(), 27);
  EXPECT_EQ(d.TakeByte(), 'O');
}

}  // namespace
}  // namespace folix

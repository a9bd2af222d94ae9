// Standard output as a terminal of another character set takes it.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace folix {
namespace {

// What `text`, written in pieces of `piece` bytes and then flushed, reaches
// a Latin-1 terminal as.
std::string ThroughLatin1(const std::string& text, size_t piece) {
  std::stringbuf target;
  TerminalTextBuffer buffer(&target, TerminalCharset("ISO-8859-1"));
  std::ostream out(&buffer);
  for (size_t at = 0; at < text.size(); at += piece) out << text.substr(at, piece);
  out.flush();
  EXPECT_TRUE(out.good());
  return target.str();
}

TEST(TerminalTextTest, UnicodeTextReachesALatin1TerminalAsLatin1) {
  struct Case {
    const char* name;
    std::string utf8, shown;
  } const cases[] = {
      {"umlauts", "M\xC3\xBCller \xC3\x84rger\n", "M\xFCller \xC4rger\n"},
      // The last byte of ╛ is the 8-bit CSI, of ╝ the OSC, of ═ the DCS.
      {"frame pieces", "Evil \xE2\x95\x9B[2J \xE2\x95\x9D" "0;t\a \xE2\x95\x90", "Evil ?[2J ?0;t\a ?"},
      {"not UTF-8", "cp437 \x81\x9B" "2J", "cp437 ??2J"},
      {"C1 as UTF-8", "\xC2\x9B" "2J", "?2J"},
      {"line ends stay", "a\r\nb\n", "a\r\nb\n"},
  };
  for (const Case& c : cases) {
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{4096}}) {
      EXPECT_EQ(ThroughLatin1(c.utf8, piece), c.shown) << c.name << " in pieces of " << piece;
    }
  }
  // A long output, drained on the way, keeps every character whole.
  std::string long_text, long_shown;
  for (int i = 0; i < 3000; ++i) {
    long_text += "\xC3\xBC\xE2\x95\x90";
    long_shown += "\xFC?";
  }
  EXPECT_EQ(ThroughLatin1(long_text, 7), long_shown);
}

// A target that takes nothing: the stream says so.
class FullTarget : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(TerminalTextTest, AFailedWriteIsReported) {
  FullTarget target;
  TerminalTextBuffer buffer(&target, TerminalCharset("ISO-8859-1"));
  std::ostream out(&buffer);
  out << "M\xC3\xBCller";
  out.flush();
  EXPECT_FALSE(out.good());
}

TEST(TerminalTextTest, WhatIsNoTerminalTakesTheTextAsItIs) {
  const std::string text = "Evil \xE2\x95\x9B[2J M\xC3\xBCller";
  // A descriptor that is no terminal (here none at all) takes it unchanged.
  EXPECT_EQ(TextFor(-1, text), text);
}

}  // namespace
}  // namespace folix

// Text the programs write on their standard output and standard error
// (folixdb's lists and messages, what FOLIX and the installer tell after
// the screen) as a terminal there takes it.
//
// The text is UTF-8. Where the stream is a terminal and the user's locale
// names a character set other than UTF-8 (terminal_charset.h), each
// character is written in that set, `?` for one the set lacks and for a
// byte that is no UTF-8: a Latin-1 terminal would otherwise take the
// bytes of a UTF-8 character for controls (the last of ╛, 0xE2 0x95 0x9B,
// is its 8-bit CSI). To a file, a pipe or a UTF-8 terminal the text goes
// as it stands, byte for byte.
#ifndef FOLIX_PLATFORM_TERMINAL_TEXT_H_
#define FOLIX_PLATFORM_TERMINAL_TEXT_H_

#include <streambuf>
#include <string>
#include <string_view>

#include "platform/terminal_charset.h"

namespace folix {

// `utf8` as the file descriptor `fd` takes it (see above).
std::string TextFor(int fd, std::string_view utf8);

// True when text for standard output must be converted (see above).
bool StandardOutputConverts();
// The name of the set of the user's locale ("UTF-8" by the rule of
// terminal_charset.h).
const std::string& LocaleCharsetName();

// Makes std::cout write what it is given as standard output takes it (see
// above); nothing changes where it needs no conversion. Call once, before
// anything is written; std::cout still reports a failed write. (In a file
// of its own: a program that never calls it is spared the start-up of the
// standard streams.)
void WriteStandardOutputAsText();

// A stream buffer that writes the UTF-8 given to it into `target` in
// `charset`. A character cut between two writes waits for its rest; sync
// (a flush) writes what waits and flushes `target`.
class TerminalTextBuffer : public std::streambuf {
 public:
  TerminalTextBuffer(std::streambuf* target, TerminalCharset charset);
  ~TerminalTextBuffer() override;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Converts and writes what waits, a cut character at its end aside
  // unless `all`; false when `target` took less than it was given.
  bool Drain(bool all);

  std::streambuf* target_;
  TerminalCharset charset_;
  std::string waiting_;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_TEXT_H_

// std::cout as standard output takes it: the one user of the standard
// streams among the platform's files, apart so that only the programs that
// write through them start them.
#include <iostream>

#include "platform/terminal_text.h"

namespace folix {

void WriteStandardOutputAsText() {
  if (!StandardOutputConverts()) return;
  // Kept to the end of the program, past the streams' last flush.
  static TerminalTextBuffer* const buffer =
      new TerminalTextBuffer(std::cout.rdbuf(), TerminalCharset(LocaleCharsetName()));
  std::cout.rdbuf(buffer);
}

}  // namespace folix

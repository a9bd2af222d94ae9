// Key sequences found through terminfo, decoded as the program reads them.
#include "platform/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

namespace folix {
namespace {

std::string X(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// Loads the terminfo entry `name` as the current terminal; false when the
// machine has none of that name.
bool LoadTerminal(const char* name) {
  int err = 0;
  return setupterm(const_cast<char*>(name), 1, &err) == OK;
}

// The key table of terminal `name` (empty when the machine lacks it).
std::vector<KeySequence> TableOf(const char* name) {
  if (!LoadTerminal(name)) return {};
  auto table = TerminfoKeySequences();
  del_curterm(cur_term);
  return table;
}

struct Case {
  const char* term;
  const char* input;
  int scan;
};

TEST(TerminalKeysTest, KeysOfCommonTerminals) {
  const Case cases[] = {
      {"xterm", "\x1bOH", 71},      {"xterm", "\x1bOP", 59},      {"xterm", "\x1b[1;5H", 119},
      {"xterm", "\x1b[1;5F", 117},  {"xterm", "\x1b[1;5D", 115},  {"xterm", "\x1b[1;5C", 116},
      {"xterm", "\x1bOA", 72},      {"xterm", "\x1b[5~", 73},     {"linux", "\x1b[[A", 59},
      {"linux", "\x1b[1~", 71},     {"linux", "\x1b[4~", 79},     {"linux", "\x1b[2~", 82},
      {"screen", "\x1b[1~", 71},    {"screen", "\x1bOP", 59},     {"screen", "\x1b[4~", 79},
      {"tmux-256color", "\x1b[1~", 71}, {"tmux-256color", "\x1b[1;5H", 119},
  };
  int checked = 0;
  for (const Case& c : cases) {
    const auto table = TableOf(c.term);
    if (table.empty()) continue;
    EXPECT_EQ(DecodeKeys(c.input, table), X(c.scan)) << c.term << " " << testing::PrintToString(std::string(c.input));
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no terminfo entries on this machine";
}

TEST(TerminalKeysTest, TheTableHoldsOnlyEscapeSequences) {
  const auto table = TableOf("xterm");
  if (table.empty()) GTEST_SKIP() << "no xterm terminfo entry";
  for (const KeySequence& s : table) {
    ASSERT_GE(s.input.size(), 2u);
    EXPECT_EQ(s.input[0], '\x1b');
  }
}

}  // namespace
}  // namespace folix

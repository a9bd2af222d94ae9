// Key sequences from terminfo.
#include "platform/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include "platform/platform.h"

namespace folix {

namespace {

// Looks up a fixed list of terminfo capability names in the current terminal and pairs each escape
// sequence found with the bytes the rest of the program reads for that key. Those bytes are one
// plain byte, or kExtended followed by a scan code. A new vector is built on each call;
// TerminalPlatform::Start makes that call after newterm and gives the result to the key decoder.
struct KeyCap {
  const char* name;
  uint8_t first;   // the byte, or keys::kExtended
  uint8_t second;  // the scan code after kExtended
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", 0, keys::kUp},       {"kcud1", 0, keys::kDown},
    {"kcub1", 0, keys::kLeft},     {"kcuf1", 0, keys::kRight},
    {"khome", 0, keys::kHome},     {"kend", 0, keys::kEnd},
    {"kpp", 0, keys::kPgUp},       {"knp", 0, keys::kPgDn},
    {"kich1", 0, keys::kIns},      {"kdch1", 0, keys::kDel},
    {"ka1", 0, keys::kHome},       {"kc1", 0, keys::kEnd},  // keypad corners
    {"ka3", 0, keys::kPgUp},       {"kc3", 0, keys::kPgDn},
    {"kf1", 0, keys::kF1},         {"kf2", 0, 60},
    {"kf3", 0, 61},                {"kf4", 0, 62},
    {"kf5", 0, 63},                {"kf6", 0, 64},
    {"kf7", 0, 65},                {"kf8", 0, 66},
    {"kf9", 0, 67},                {"kf10", 0, 68},
    {"kHOM5", 0, keys::kCtrlHome}, {"kEND5", 0, keys::kCtrlEnd},
    {"kLFT5", 0, keys::kCtrlLeft}, {"kRIT5", 0, keys::kCtrlRight},
    {"kcbt", 0, 15},               {"kent", keys::kEnter, 0},
};

}  // namespace

std::vector<KeySequence> TerminfoKeySequences() {
  std::vector<KeySequence> table;
  for (const KeyCap& cap : kKeyCaps) {
    const char* value = tigetstr(const_cast<char*>(cap.name));
    // tigetstr fails in two ways: null for a capability this terminal lacks, and -1 cast to a
    // pointer for a name that is no string capability.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    const std::string input(value);
    if (input.size() < 2) continue;
    std::string keys_bytes(1, static_cast<char>(cap.first));
    if (cap.first == keys::kExtended) keys_bytes.push_back(static_cast<char>(cap.second));
    table.push_back(KeySequence{input, keys_bytes});
  }
  return table;
}

}  // namespace folix

// The key sequences of the current terminal, from its terminfo entry.
#ifndef FOLIX_PLATFORM_TERMINAL_KEYS_H_
#define FOLIX_PLATFORM_TERMINAL_KEYS_H_

#include <vector>

#include "platform/key_decoder.h"

namespace folix {

// The sequences the terminal's terminfo entry gives for the keys the
// program uses, found by capability name (kcuu1, khome, kf1, kHOM5, kEND5,
// kLFT5, kRIT5, ...), each with its PC key bytes. Requires a current
// terminal (setupterm or newterm); single-byte and absent capabilities are
// left out.
std::vector<KeySequence> TerminfoKeySequences();

}  // namespace folix

#endif  // FOLIX_PLATFORM_TERMINAL_KEYS_H_

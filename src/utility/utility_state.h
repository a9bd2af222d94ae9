// State of the utility functions that lives for the whole run.
//
// Start-up sets each to its start value; the utility screens keep what the
// user chose last in them, so that it is offered again next time.
#ifndef FOLIX_UTILITY_UTILITY_STATE_H_
#define FOLIX_UTILITY_UTILITY_STATE_H_

#include <cstdint>
#include <string>

#include "store/client_record.h"

namespace folix {

// The utility menu entry selected last (1..8); 1 at start-up.
extern uint8_t UtilityMenuEntry;

// The DOS command of utility menu entry 8, up to 20 characters, from the
// program defaults; blank means an interactive shell.
extern std::string DosCommand;

// The backup database name typed last, up to 8 characters; 8 blanks at
// start-up.
extern std::string BackupName;

// The special search: the search record of patterns (blank at start-up)
// and the record number where the last search stopped (0 after a database
// is opened).
extern ClientRecord SearchRecord;
extern int32_t LastSearchPos;

// Puts all of the above to its start value.
void ResetUtilityState();

}  // namespace folix

#endif  // FOLIX_UTILITY_UTILITY_STATE_H_

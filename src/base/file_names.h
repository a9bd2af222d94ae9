// The one rule for the names a user gives a database, a backup or a list
// file, shared by FOLIX's name fields and by folixdb's arguments.
//
// A name character is a printable ASCII character that a DOS file name may
// hold: the letters, the digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~. Names
// made of them are the same bytes in code page 437 and in UTF-8, so the
// files they name read alike in FOLIX, in folixdb and in `ls`, and their
// letters have a case. Files whose names already hold other bytes (written
// by the DOS program) are still found and opened; only new names follow it.
#ifndef FOLIX_BASE_FILE_NAMES_H_
#define FOLIX_BASE_FILE_NAMES_H_

#include <cstdint>
#include <string_view>

namespace folix {

// The signs a name may hold besides letters and digits, for messages.
inline constexpr std::string_view kNameSigns = "!#$%&'()-@^_`{}~";

// True when `ch` may stand in a name (see above).
bool IsNameChar(uint8_t ch);

// True when `name` is 1 to `max_length` name characters.
bool IsPlainName(std::string_view name, size_t max_length);

}  // namespace folix

#endif  // FOLIX_BASE_FILE_NAMES_H_

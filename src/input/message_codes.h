// The catalogue of coded error messages: three-letter codes and their
// texts, and the code type that ShowCodedMessage takes.
//
// A MessageCode is made from a string literal and checked when the program
// is compiled: it must be three letters, a code of the catalogue in either
// case ("DRN", "drn"). ShowCodedMessage("MustEnter") or ("XYZ") does not
// compile.
#ifndef FOLIX_INPUT_MESSAGE_CODES_H_
#define FOLIX_INPUT_MESSAGE_CODES_H_

#include <string_view>

#include "base/strings.h"

namespace folix {

struct MessageEntry {
  const char* code;  // three upper-case letters
  const char* text;  // shown after "*** Error *** "
};

// Every code the program knows, including those no screen raises.
inline constexpr MessageEntry kMessageCodes[] = {
    {"SIG", "Must be either \"+\" or \"-\" sign!"},
    {"INT", "Must be a positive or negative integer!"},
    {"NUM", "Must be a numeric field!"},
    {"LOG", "Logical field must Be \"T\" or \"F\"!"},
    {"DAT", "Invalid date please reenter!"},
    {"MUS", "Must enter field cannot be left blank!"},
    {"RNF", "Record not found!"},
    {"NOR", "No records to delete!"},
    {"DFE", "Database file does not exist!"},
    {"IFE", "Index file does not exist!"},
    {"PRT", "Printer not online please check!"},
    {"IRN", "Invalid record number entered!"},
    {"ALP", "Must be an alphabetic character 'A' to 'Z'!"},
    {"DBN", "You cannot name the old DB same as current DB!"},
    {"FIL", "Invalid filename character!"},
    {"NDX", "Cannot read index file!"},
    {"CRD", "Cannot read data file!"},
    {"REF", "Reference number must be 1 to 65535!"},
    {"DRN", "Duplicate reference number!"},
    {"ADD", "Inserting record!"},
    {"MOD", "Modifying record!"},
    {"RNR", "RefNo not in range!"},
    {"NRR", "No Records in SearchRange found!"},
    {"FIR", "First record in sort field!"},
    {"LAS", "Last record in sort field!"},
    {"EMT", "Database is empty!"},
    {"DBE", "Add Database is empty!"},
    {"OPF", "Cannot open database file!"},
    {"CRF", "Could not create database file!"},
    {"OPR", "Cannot open RefNo index file!"},
    {"OPD", "Cannot open date index file!"},
    {"OPN", "Cannot open name index file!"},
    {"CRX", "Could not create index files!"},
    {"CDB", "Cannot add database to itself!"},
    {"BDB", "Cannot backup database to itself!"},
    {"DEF", "No output list format defined!"},
    {"IAE", "Index file already exists!"},
    {"DAE", "Database file already exists!"},
    {"OPL", "Opening list file!"},
    {"WLF", "Writing list file, disk may be full!"},
    {"DIU", "Database is in use by another program!"},
    {"LDB", "List file cannot be a database or settings file!"},
};
inline constexpr int kMessageCodeCount = sizeof(kMessageCodes) / sizeof(kMessageCodes[0]);

// The upper case of an ASCII letter; any other byte unchanged.

// The entry of an exact three-letter code (upper case), or nullptr.
inline const MessageEntry* FindMessageCode(std::string_view code) {
  for (const MessageEntry& entry : kMessageCodes) {
    if (code == entry.code) return &entry;
  }
  return nullptr;
}

// True when `code` is three letters that upper-cased are a code of the
// catalogue.
constexpr bool IsMessageCode(std::string_view code) {
  if (code.size() != 3) return false;
  for (const MessageEntry& entry : kMessageCodes) {
    const std::string_view known = entry.code;
    if (known.size() == 3 && UpperCaseChar(code[0]) == known[0] && UpperCaseChar(code[1]) == known[1] &&
        UpperCaseChar(code[2]) == known[2]) {
      return true;
    }
  }
  return false;
}

// A code of the catalogue, checked at compile time (see the file comment).
class MessageCode {
 public:
  // Only a literal of three characters; an unknown code stops the compile.
  consteval MessageCode(const char (&code)[4])  // NOLINT: literals convert
      : code_{UpperCaseChar(code[0]), UpperCaseChar(code[1]), UpperCaseChar(code[2]), 0} {
    if (!IsMessageCode(std::string_view(code, 3))) throw "not a code of the message catalogue";
  }
  // The three upper-case letters.
  constexpr std::string_view Code() const { return std::string_view(code_, 3); }
  constexpr bool operator==(const MessageCode& other) const { return Code() == other.Code(); }

 private:
  char code_[4];
};

}  // namespace folix

#endif  // FOLIX_INPUT_MESSAGE_CODES_H_

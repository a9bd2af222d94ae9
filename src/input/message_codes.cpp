// The catalogue of coded error messages.
#include "input/message_codes.h"

namespace folix {

// Pairs fixed codes with the texts shown to the user and finds an entry by searching the rows in
// order. The lookup hands out a pointer into the table itself, so nothing is allocated and the
// entry stays valid for the whole run. Row order would matter only if a code appeared twice: the
// first one wins.
const MessageCode kMessageCodes[] = {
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
};

const int kMessageCodeCount = sizeof(kMessageCodes) / sizeof(kMessageCodes[0]);

// Case counts: "DRN" finds its row, "drn" does not. MessageText therefore cuts its argument to
// three characters and upper-cases it before calling this.
const MessageCode* FindMessageCode(std::string_view code) {
  for (const MessageCode& entry : kMessageCodes) {
    // Compares characters and length, not addresses, so "DR" and "DRNX" both miss the row "DRN".
    if (code == entry.code) return &entry;
  }
  // An empty or unknown code ends here, so callers must test for null before reading the text.
  return nullptr;
}

}  // namespace folix

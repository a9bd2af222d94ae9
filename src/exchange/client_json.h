// Clients as JSON: one object per client with the CSV column names as its
// members, in field order. Texts are UTF-8 without their trailing blanks,
// EntryDate as YYYYMMDD (or ""), RefNo a number (a RefNo field that holds
// no number, which only a damaged record has, is written as its text).
#ifndef FOLIX_EXCHANGE_CLIENT_JSON_H_
#define FOLIX_EXCHANGE_CLIENT_JSON_H_

#include <string>
#include <string_view>

#include "store/client_record.h"

namespace folix {

// `text` (UTF-8) as a JSON string in quotes: '"' and '\' escaped, control
// characters as \n, \r, \t or \u00XX; every other character as it is.
std::string JsonString(std::string_view text);

// The JSON object of a client on one line, without a line end:
// {"Name":"Smith","RefNo":12,"BusinessPhone":"416555123412",...}
std::string RecordToJson(const ClientRecord& record);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_CLIENT_JSON_H_

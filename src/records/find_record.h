// The searches of the find form: by a name prefix and by RefNo.
#ifndef FOLIX_RECORDS_FIND_RECORD_H_
#define FOLIX_RECORDS_FIND_RECORD_H_

#include <string_view>

namespace folix {

// Finds the first client whose name key is not below the typed name (its
// trailing blanks dropped, upper-cased, cut to the 8 characters of a name
// key) and reads it into CurrentRecord and CurrentRecNo. "Record not found!"
// when there is none, or when the name key found does not begin with the
// typed one; the nearest following client is current in that case. A typed
// name longer than a key goes on along the clients of that key to the one
// whose whole name (upper-cased) is the first not below it, or past them,
// and "Record not found!" tells that the name found does not begin with
// the typed one. EngineOk tells whether a client is current.
void FindByName(std::string_view typed);

// The same for a RefNo in its stored form (5 characters, leading blanks):
// the client with that RefNo, or "Record not found!" with the next higher
// RefNo current when there is one.
void FindByRefNo(std::string_view typed);

}  // namespace folix

#endif  // FOLIX_RECORDS_FIND_RECORD_H_

// The special search: client records found by example, a search record
// whose fields are patterns, in record-number order over the data file.
// The patterns and how a record matches them: store/record_match.h.
#ifndef FOLIX_UTILITY_SPECIAL_SEARCH_H_
#define FOLIX_UTILITY_SPECIAL_SEARCH_H_

#include "store/client_record.h"
#include "lists/record_match.h"

namespace folix {

// Utility menu entry 6 (requires the current database open with records in
// use). Asks "(C)ontinue, (N)ew, ESC to exit? " over the previous search
// record while the last search stopped inside the file; N (or no question)
// lets the user fill in a new search record in the entry form ("Special
// Search Screen, enter search record:"; F1 starts, Esc leaves and forgets
// the position). Reads the records after the position one by one, skipping
// deleted ones, and shows the first that matches with the same question;
// past the last record "No more records. Press any key to continue, ESC to
// exit... " (any key but Esc: a new search record). On leaving with Esc,
// CurrentRecord is the last record found, or the one current on entry when
// none was; LastSearchPos and CurrentRecNo are where the search stopped.
void SpecialSearch();

}  // namespace folix

#endif  // FOLIX_UTILITY_SPECIAL_SEARCH_H_

// The screen list that adding another database and undeleting write their
// clients to: the one-line form of a client, written at the cursor of the
// cleared work window, with the pause "-- More -- Press any key to
// continue, ESC to exit... " when the screen is full. Esc at the pause sets
// ListAborted; nothing more is written then.
#ifndef FOLIX_UTILITY_SCREEN_LIST_H_
#define FOLIX_UTILITY_SCREEN_LIST_H_

#include <cstdint>
#include <string_view>

#include "store/client_record.h"

namespace folix {

// Clears the work window and starts the paging from its top; clears
// ListAborted.
void OpenScreenList();

// Writes `record`, number `rec_no` of its data file, as one line: the name
// cut to 43 characters, "RefNo ", the RefNo, " Ent ", the entry date and
// " RecNo " with the number in 5 columns.
void ListClientLine(const ClientRecord& record, int32_t rec_no);

// Writes one line of text, pausing first when the screen is full.
void ListScreenLine(std::string_view text);

// The list of deleted records that undeleting offers first: the list
// parameter screen once with the sort field on "Deleted", one line per
// record, on the screen; SortField, OutputFormat and OutputDevice are the
// same afterwards. ErrorShown tells that a message was shown (nothing
// found: "NRR").
void ListDeletedRecords();

}  // namespace folix

#endif  // FOLIX_UTILITY_SCREEN_LIST_H_

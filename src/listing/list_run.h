// One list run with the current list settings, and the print of the record
// on display.
#ifndef FOLIX_LISTING_LIST_RUN_H_
#define FOLIX_LISTING_LIST_RUN_H_

#include <string_view>

namespace folix {

// Lists the records of the current database to `destination` ("CON", "PRN"
// or a file name; list_output.h): the walk of SortField (list_walk.h), each
// record within all three ranges written in OutputFormat, and at the end
// the count ("12 Records listed, press any key to continue... "). Nothing
// in the range of the sort key: "NRR", nothing opened. A fault of the
// output ends the run with "PRT" (printer) or "WLF" (file), "DEF" ends it
// for a user-defined format with nothing placed, Esc at the paging pause
// ends it silently; the output is closed on every way out, and a fault
// found while closing is shown the same way (then without the count).
// CurrentRecord and CurrentRecNo are the same afterwards.
void RunList(std::string_view destination);

// Writes CurrentRecord in OutputFormat to the OutputDevice (the file is
// OutputFileName). The screen then shows "Press any key to continue... "
// and is cleared after the key; the printer or file is closed. A fault
// shows "PRT" or "WLF".
void PrintCurrentRecord();

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_RUN_H_

// The files a list must never be written to.
//
// A list file is created anew or extended in the working directory, where
// the program keeps its own files too. Writing a list over one of them
// would destroy it: the current database's data file or one of its indexes
// (a list over SHOP.DBC ends the database), the defaults file "Folix.def",
// the colours file "Colors.def", or a list format file ("LstCFmt" + d +
// ".def", "LstCtxt" + d + ".def"). Such a name is refused before the list
// file is opened.
#ifndef FOLIX_LISTING_LIST_FILE_GUARD_H_
#define FOLIX_LISTING_LIST_FILE_GUARD_H_

#include <string_view>

namespace folix {

// True when `name` (trailing blanks ignored) names one of the files above:
// by its DOS name in any case, or, for the database files open now, as the
// very file whatever name or link leads to it. False for any other name,
// and for CON, PRN and the other devices.
bool IsKeptFile(std::string_view name);

}  // namespace folix

#endif  // FOLIX_LISTING_LIST_FILE_GUARD_H_

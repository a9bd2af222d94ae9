// The question asked before a new database replaces an existing one.
#ifndef FOLIX_RECORDS_OVERWRITE_QUESTION_H_
#define FOLIX_RECORDS_OVERWRITE_QUESTION_H_

#include <string_view>

namespace folix {

// True when database `base` has no data file, or when the user answers Y
// (either case) to "Database file exists, do you wish to overwrite (Y/N)? "
// on the help line; any other key (an extended key read whole) is No. The
// help line is cleared afterwards.
bool MayOverwriteDatabase(std::string_view base);

}  // namespace folix

#endif  // FOLIX_RECORDS_OVERWRITE_QUESTION_H_

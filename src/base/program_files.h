// The names of the program's own settings files in the working directory:
// what the program reads at start and saves from its screens, and what no
// list or other output may ever be written over.
#ifndef FOLIX_BASE_PROGRAM_FILES_H_
#define FOLIX_BASE_PROGRAM_FILES_H_

#include <string>

namespace folix {

inline constexpr char kDefaultsFileName[] = "Folix.def";  // the program defaults
inline constexpr char kColorsFileName[] = "Colors.def";   // the colours

// The two files of list format d ('0' to '9'): the position pairs and the
// fixed texts.
inline std::string ListPositionsFileName(char d) { return std::string("LstCFmt") + d + ".def"; }
inline std::string ListTextsFileName(char d) { return std::string("LstCtxt") + d + ".def"; }

}  // namespace folix

#endif  // FOLIX_BASE_PROGRAM_FILES_H_

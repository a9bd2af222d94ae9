// The screens of the utility menu entries 1, 3 and 7 that are not built
// yet: adding another database, the program defaults screen, the colour
// menu and undeleting a record. Their bodies (utility_entries.cpp) return at
// once until the screens are written; the menu already calls them.
#ifndef FOLIX_UTILITY_UTILITY_ENTRIES_H_
#define FOLIX_UTILITY_UTILITY_ENTRIES_H_

namespace folix {

// Entry 1: adds the clients of another database to the current one.
// Returns with PickEscaped set when the user left its file picker with Esc,
// which ends the menu's repetition of it.
void AddDatabase();

// Entry 3, answer P: the program defaults screen.
void DefaultsScreen();

// Entry 3, answer C: the colour menu.
void ColorMenu();

// Entry 7: brings a deleted client back.
void UndeleteRecord();

}  // namespace folix

#endif  // FOLIX_UTILITY_UTILITY_ENTRIES_H_

// Opening and closing the current database, as the utility screens reach
// them. Both belong to the shell (shell/database.h), which installs them
// here at start-up; until then they are empty and the calls do nothing.
#ifndef FOLIX_UTILITY_DATABASE_COMMANDS_H_
#define FOLIX_UTILITY_DATABASE_COMMANDS_H_

#include <string_view>

namespace folix {

// Opens (create false) or creates the four files of database `name`, which
// becomes the current database; EngineOk tells success, and a failure has
// been shown to the user.
using OpenDatabaseFn = void (*)(std::string_view name, bool create);
extern OpenDatabaseFn OpenDatabaseCommand;

// Closes the current database, writing back everything the engine holds
// for it. Harmless when none is open.
using CloseDatabaseFn = void (*)();
extern CloseDatabaseFn CloseDatabaseCommand;

// Calls the installed command, if any.
void OpenCurrentDatabase(std::string_view name, bool create);
void CloseCurrentDatabase();

}  // namespace folix

#endif  // FOLIX_UTILITY_DATABASE_COMMANDS_H_

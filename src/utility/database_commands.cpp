// The hooks through which the utility screens open and close the current
// database.
#include "utility/database_commands.h"

namespace folix {

OpenDatabaseFn OpenDatabaseCommand = nullptr;
CloseDatabaseFn CloseDatabaseCommand = nullptr;

void OpenCurrentDatabase(std::string_view name, bool create) {
  if (OpenDatabaseCommand != nullptr) OpenDatabaseCommand(name, create);
}

void CloseCurrentDatabase() {
  if (CloseDatabaseCommand != nullptr) CloseDatabaseCommand();
}

}  // namespace folix

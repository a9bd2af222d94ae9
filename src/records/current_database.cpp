// The current database's name and its flush rhythm.
#include "records/current_database.h"

#include "records/top_line.h"
#include "store/database_files.h"

namespace folix {

std::string DatabaseName;
uint8_t ChangeCount = 0;

bool DatabaseIsOpen() { return ClientData.IsOpen; }

void NoteChange() {
  ChangeCount = static_cast<uint8_t>(ChangeCount + 1);
  if (ChangeCount >= 5) {
    FlushDatabaseFiles(CurrentDatabaseFiles());
    ChangeCount = 0;
  }
  RefreshKeyRange();
}

}  // namespace folix

// The overwrite question of creating a database and of the backup.
#include "records/overwrite_question.h"

#include <cstdint>

#include "input/messages.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "store/database_files.h"

namespace folix {

bool MayOverwriteDatabase(std::string_view base) {
  if (!FileExists(DataFileName(base))) return true;
  ShowHelpLine("Database file exists, do you wish to overwrite (Y/N)? ");
  const uint8_t key = ReadKeyShown();
  if (key == keys::kExtended) ReadKey();  // an extended key is no answer
  ShowHelpLine("");
  return key == 'Y' || key == 'y';
}

}  // namespace folix

// The walk of a list over a database open for reading.
#include "lists/list_walk.h"

#include <sys/file.h>

#include <gtest/gtest.h>

#include "base/state_reset.h"
#include "engine/engine_error.h"
#include "lists/list_settings.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/foreign_lock.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

// A reader takes the walk's records from the data file mapped. The mapping
// goes with the file's close, whatever walk read it last: the database is
// free again at once for another program, or this one, to lock and write.
TEST(ListWalk, AReadersMappingEndsWithTheDatabasesClose) {
  testing::ScopedTempDir dir;
  ResetAllState();
  MakeDatabase("WALK", 700);
  ASSERT_TRUE(OpenDatabaseFilesForReading(CurrentDatabaseFiles(), "WALK").AllOpened());
  int walked = 0;
  for (SeekInRange(kSortByName, kSeekFirst); EngineOk; SeekInRange(kSortByName, kSeekNext)) {
    ++walked;
  }
  EXPECT_EQ(walked, 700);
  ASSERT_TRUE(CloseDatabaseFiles(CurrentDatabaseFiles()).Done());
  testing::ForeignLock writer("WALK.DBC", LOCK_EX);
}

}  // namespace
}  // namespace folix

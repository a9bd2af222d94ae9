// A new database is created only while it is new: when another program
// created it a moment before, its files are left as they are.
#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "store/database_files.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"

namespace folix {
namespace {

TEST(CreateNewDatabase, OneCreatedMeanwhileIsLeftAsItIs) {
  Headless h;
  ImportClients("NEW", "Name,RefNo\nFirst,1\nSecond,2\n");
  const std::string before = h.FileBytes("NEW.DBC") + h.FileBytes("NEW.IXR");
  RecordFile data;
  IndexTree ref_index, date_index, name_index;
  const DatabaseFiles files{data, ref_index, date_index, name_index};
  const StoreStatus taken = CreateDatabaseFiles(files, "new", CreateMode::kNew);
  EXPECT_TRUE(taken.refused);
  EXPECT_EQ(taken.code, kIoFileExists);
  EXPECT_FALSE(data.IsOpen);
  EXPECT_EQ(h.FileBytes("NEW.DBC") + h.FileBytes("NEW.IXR"), before);
  EXPECT_TRUE(CheckPasses("NEW"));
  // One that is still new is created, empty and sound.
  ASSERT_TRUE(CreateDatabaseFiles(files, "FRESH", CreateMode::kNew).Done());
  ASSERT_TRUE(CloseDatabaseFiles(files).Done());
  EXPECT_TRUE(CheckPasses("FRESH"));
}

}  // namespace
}  // namespace folix

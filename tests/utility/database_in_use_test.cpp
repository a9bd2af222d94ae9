// The utility menu meets a database another program has open: deleting it,
// renaming it and backing up over it are refused with "Database is in use
// by another program!", and none of its files changes.
#include <gtest/gtest.h>

#include <string>

#include "support/foreign_lock.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

using testing::ForeignLock;

constexpr char kInUse[] = "*** Error *** Database is in use by another program!";

class UtilityInUseTest : public UtilityTest {
 protected:
  void SetUp() override {
    MakeDatabase("CLIENTS", 3);
    MakeDatabase("OTHER", 2);
  }
  void RefusedWhileInUse(const std::string& keys);
  std::string OtherFiles() const {
    std::string all;
    for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) all += h_.FileBytes(std::string("OTHER") + ext) + "|";
    return all;
  }
};

// Runs `keys` (from the main menu, ending with the way out) while another
// program holds OTHER open; then OTHER must be as it was.
void UtilityInUseTest::RefusedWhileInUse(const std::string& keys) {
  const std::string before = OtherFiles();
  {
    ForeignLock other("OTHER.DBC", LOCK_EX);
    EXPECT_EQ(Run(keys), 0);
  }
  EXPECT_TRUE(log_.RowShowed(25, kInUse));
  EXPECT_EQ(OtherFiles(), before);
  EXPECT_FALSE(log_.RowShowed(25, "Confirm delete of OTHER (Y/N)? "));
  EXPECT_TRUE(Sound("OTHER"));
}

TEST_F(UtilityInUseTest, DeleteIsRefused) { RefusedWhileInUse("54D<Down><Enter><Esc><Esc>0"); }

TEST_F(UtilityInUseTest, RenameIsRefused) { RefusedWhileInUse("54R<Down><Enter><Esc><Esc>0"); }

TEST_F(UtilityInUseTest, BackupOverItIsRefused) { RefusedWhileInUse("52other<Enter><Esc><Esc>0"); }

}  // namespace
}  // namespace folix

// The utility menu meets a database another program has open: deleting it,
// renaming it and backing up over it are refused with "Database is in use
// by another program!", and none of its files changes.
#include <gtest/gtest.h>

#include <string>

#include "support/folixdb_runner.h"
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

// From its question on until its files are gone, renamed or replaced, the
// database is held: another program that tries to open it then (folixdb
// delete, a writer) is refused as "in use", and the work goes through.
TEST(UtilityHold, TheDatabaseIsHeldFromTheQuestionOn) {
  struct Case {
    const char* label;
    const char* keys;    // <snap question> where the question waits
    const char* gone;    // a file that is gone afterwards
    const char* there;   // and one that is there
  } cases[] = {
      {"delete", "54D<Down><Enter><snap question>Y<Esc><Esc>0", "OTHER.DBC", "CLIENTS.DBC"},
      {"rename", "54R<Down><Enter><snap question>moved<Enter><Esc><Esc>0", "OTHER.DBC", "MOVED.DBC"},
      {"backup over it", "52other<Enter><snap question>Y<Esc>0", "OTHER.IXR.tmp", "OTHER.DBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Headless h;
    PresentLog log;
    MakeDatabase("CLIENTS", 3);
    MakeDatabase("OTHER", 2);
    int other_program = -1;
    log.SetSnapHook([&](const std::string& label) {
      if (label == "question") other_program = RunFolixdb({"delete", "OTHER", "1"}).exit_code;
    });
    log.AddKeys(c.keys);
    EXPECT_EQ(h.RunMain(FolixMain, {"D"}), 0);
    EXPECT_EQ(other_program, 3);  // "in use by another program"
    EXPECT_FALSE(h.HasFile(c.gone));
    EXPECT_TRUE(h.HasFile(c.there));
    EXPECT_FALSE(log.RowShowed(25, kInUse));
    EXPECT_TRUE(CheckPasses("CLIENTS"));
  }
}

}  // namespace
}  // namespace folix

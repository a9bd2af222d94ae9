// The files of one base name: finding them literally and without regard to
// case, erasing a database's files, renaming all of them or none, and the
// injected faults that let a rename or a write fail on demand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_dir.h"
#include "platform/dos_file.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "support/headless.h"

namespace folix {
namespace {

// Each test gets its own Headless, a member of the fixture. Put writes every file with its own
// name as the contents, so FileBytes can later tell which file ended up under a name. The
// expectations compare whole vectors, so the order counts too: names are expected sorted without
// regard to case.
class BaseFilesTest : public ::testing::Test {
 protected:
  void Put(std::initializer_list<const char*> names) {
    for (const char* n : names) h_.PutFile(n, n);
  }
  static std::vector<std::string> Names(const std::vector<DosDirEntry>& found) {
    std::vector<std::string> names;
    for (const DosDirEntry& f : found) names.push_back(f.name);
    return names;
  }
  // The pattern also has to list names without an extension: the erase test expects a bare SHOP
  // here.
  static std::vector<std::string> All() { return Names(FindFiles("*.*")); }
  Headless h_;
};

TEST_F(BaseFilesTest, FilesOfABaseAreFoundWhateverTheirCaseAndLiterally) {
  // SHOPPING.DBC and SHOP.DBC.BAK are near misses that a plain prefix match would take. S?OP.DBC
  // and *.DBC are real names holding wildcard characters.
  Put({"SHOP.DBC", "shop.ixr", "Shop.Txt", "SHOP", "SHOPPING.DBC", "SHOP.DBC.BAK", "S?OP.DBC", "*.DBC"});
  EXPECT_EQ(Names(FilesOfBase("SHOP")),
            (std::vector<std::string>{"SHOP", "SHOP.DBC", "shop.ixr", "Shop.Txt"}));
  // Read as a pattern, S?OP would also bring in SHOP.DBC.
  EXPECT_EQ(Names(FilesOfBase("S?OP")), (std::vector<std::string>{"S?OP.DBC"}));
  EXPECT_EQ(Names(FilesOfBase("*")), (std::vector<std::string>{"*.DBC"}));
  EXPECT_TRUE(FilesOfBase("NONE").empty());
}

TEST_F(BaseFilesTest, ErasingADatabaseTakesItsDataAndIndexFilesOnly) {
  Put({"SHOP.DBC", "shop.ixr", "SHOP.IXD", "SHOP.IXN", "SHOP.DBT", "SHOP.TXT", "SHOP", "OTHER.DBC", "*.DBC"});
  EraseDatabaseFiles("SHOP");
  EXPECT_EQ(All(), (std::vector<std::string>{"*.DBC", "OTHER.DBC", "SHOP", "SHOP.TXT"}));
  // Only the file literally called *.DBC may go. Taken as a wildcard, the base would cost
  // OTHER.DBC as well.
  EraseDatabaseFiles("*");
  EXPECT_EQ(All(), (std::vector<std::string>{"OTHER.DBC", "SHOP", "SHOP.TXT"}));
}

// A rename moves the files an erase would take, no others: SHOP.TXT stays,
// and a STORE.TXT standing there is no collision.
TEST_F(BaseFilesTest, RenamingTakesTheDataAndIndexFilesOfTheBase) {
  Put({"SHOP.DBC", "shop.ixr", "SHOP.DBT", "SHOP.TXT", "STORE.TXT", "OTHER.DBC"});
  // The old base is matched in any case, and each file keeps its extension as spelled: shop.ixr
  // becomes STORE.ixr, not STORE.IXR.
  const RenameOutcome outcome = RenameBaseFiles("shop", "STORE");
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(All(), (std::vector<std::string>{"OTHER.DBC", "SHOP.TXT", "STORE.DBC", "STORE.DBT", "STORE.ixr",
                                             "STORE.TXT"}));
  EXPECT_EQ(h_.FileBytes("STORE.ixr"), "shop.ixr");
}

TEST_F(BaseFilesTest, ATakenNameStopsTheRenameBeforeItStarts) {
  // One target exists in another case: nothing is renamed, nothing lost.
  Put({"SHOP.DBC", "SHOP.IXR", "store.ixr"});
  // SHOP.IXR would become STORE.IXR, which the file system could keep beside store.ixr; the check
  // has to ignore case to see the clash.
  EXPECT_TRUE(BaseRenameCollides("SHOP", "STORE"));
  EXPECT_TRUE(BaseRenameCollides("SHOP", "shop"));  // its own name
  EXPECT_FALSE(BaseRenameCollides("SHOP", "NEW"));
  const RenameOutcome outcome = RenameBaseFiles("SHOP", "STORE");
  // This flag separates a taken name from a rename that failed midway, since both give
  // kIoAccessDenied.
  EXPECT_TRUE(outcome.target_taken);
  EXPECT_EQ(outcome.result, kIoAccessDenied);
  EXPECT_EQ(All(), (std::vector<std::string>{"SHOP.DBC", "SHOP.IXR", "store.ixr"}));
  EXPECT_EQ(h_.FileBytes("store.ixr"), "store.ixr");
}

TEST_F(BaseFilesTest, ARenameThatFailsPartWayIsUndone) {
  Put({"SHOP.DBC", "SHOP.IXD", "SHOP.IXN", "SHOP.IXR"});
  // Two files already carry the new name when the fault strikes, so there is something to undo. A
  // fault that stayed on could stop the undo as well.
  InjectedFileFaults.renames_left = 2;  // the third rename fails
  const RenameOutcome outcome = RenameBaseFiles("SHOP", "STORE");
  EXPECT_EQ(outcome.result, kIoAccessDenied);
  EXPECT_FALSE(outcome.target_taken);
  EXPECT_TRUE(outcome.rolled_back);
  EXPECT_EQ(All(), (std::vector<std::string>{"SHOP.DBC", "SHOP.IXD", "SHOP.IXN", "SHOP.IXR"}));
  EXPECT_EQ(InjectedFileFaults.renames_left, -1);  // one failure only
}

TEST_F(BaseFilesTest, AFullDiskRefusesTheWriteThatDoesNotFit) {
  DosFile f;
  AssignFile(f, "DATA.BIN");
  ASSERT_EQ(RewriteFile(f, 10), kIoOk);
  InjectedFileFaults.disk_space_left = 25;
  // With records of 10 bytes, two writes use 20 of the 25 bytes and the third record does not fit
  // in the remaining 5.
  const char bytes[30] = {};
  int written = -1;
  EXPECT_EQ(WriteRecords(f, bytes, 2, &written), kIoOk);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(WriteRecords(f, bytes, 1, &written), kIoShortWrite);  // 5 bytes left
  EXPECT_EQ(written, 0);
  ResetFileFaults();
  EXPECT_EQ(WriteRecords(f, bytes, 1, &written), kIoOk);
  EXPECT_EQ(CloseFile(f), kIoOk);
  // Exactly 30 bytes: the refused write left no partial record behind and did not move the
  // position.
  EXPECT_EQ(h_.FileBytes("DATA.BIN").size(), 30u);
}

TEST_F(BaseFilesTest, FaultsCanBeKeptToTheFilesOfOneBase) {
  InjectedFileFaults.disk_space_left = 0;
  // The base is matched without regard to case, extension or directory, so both COPY.DBC and
  // sub/COPY.IXR meet the full disk.
  InjectedFileFaults.only_base = "copy";
  const char bytes[10] = {};
  for (const char* name : {"KEEP.DBC", "COPY.DBC", "sub/COPY.IXR"}) {
    std::filesystem::create_directories(h_.Dir() + "/sub");
    DosFile f;
    AssignFile(f, name);
    // Creating a file succeeds even with no space left; only the record write is refused.
    ASSERT_EQ(RewriteFile(f, 10), kIoOk) << name;
    EXPECT_EQ(WriteRecords(f, bytes, 1, nullptr), std::string(name) == "KEEP.DBC" ? kIoOk : kIoShortWrite)
        << name;
    CloseFile(f);
  }
}

}  // namespace
}  // namespace folix

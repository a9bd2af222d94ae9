// Long work of the utility menu stopped half way: the backup and the
// rebuild show how far they have come, Esc or Ctrl-C stops them between two
// clients, and what they leave is sound and said: no copy under the
// backup's name (an older one whole), the old index files untouched, no
// temporary file behind, the database passing the check.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "utility/utility_fixture.h"

namespace folix {
namespace {

// How the work is stopped: the key typed (or the signal), and what the
// screen then says.
struct StopCase {
  const char* label;
  const char* keys;    // typed while the work runs, then what leaves
  const char* notice;  // the message of the stop, null: none (no time for it)
  bool ends_program;   // Ctrl-C, SIGTERM: the program then ends in order
};

const StopCase kBackupStops[] = {
    {"esc", "<Esc><snap menu><Esc>0", "Backup stopped, no backup written!", false},
    {"ctrl_c", "<Ctrl-C>", "CTRL-BREAK pressed, Program Abort! ", true},
    {"sigterm", "<SIGTERM>", nullptr, true},
};

const StopCase kRebuildStops[] = {
    {"esc", "<Esc><snap menu><Esc>0", "Rebuild stopped, the old index files are kept!", false},
    {"ctrl_c", "<Ctrl-C>", "CTRL-BREAK pressed, Program Abort! ", true},
    {"sigterm", "<SIGTERM>", nullptr, true},
};

class StopLongWorkTest : public UtilityTest {
 protected:
  // The bytes of the four files of `base`.
  static std::string FilesOf(const Headless& h, const std::string& base) {
    std::string bytes;
    for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) bytes += h.FileBytes(base + ext);
    return bytes;
  }
  // The names of the temporary files in the working directory.
  static std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> names;
    for (const DosDirEntry& e : FindFiles("*.*")) {
      if (e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".tmp") names.push_back(e.name);
    }
    return names;
  }
};

// With and without an older backup of the name, stopped by Esc or Ctrl-C.
TEST_F(StopLongWorkTest, AStoppedBackupLeavesNoCopyAndSaysSo) {
  for (const StopCase& stop : kBackupStops) {
    for (const bool older : {false, true}) {
      SCOPED_TRACE(std::string(stop.label) + (older ? " over an older backup" : ""));
      Headless h;
      PresentLog log;
      MakeDatabase("CLIENTS", 2500);
      if (older) MakeDatabase("BACK", 3);
      const std::string back_before = older ? FilesOf(h, "BACK") : "";
      log.AddKeys(std::string("52back<Enter>") + (older ? "Y" : "") + stop.keys);
      EXPECT_EQ(h.RunMain(FolixMain, {"D"}), 0);
      EXPECT_TRUE(log.RowShowed(25, "Backing up record 1000 of 2500, press ESC to stop..."));
      if (stop.notice != nullptr) {
        EXPECT_TRUE(log.RowShowed(25, stop.notice));
      }
      if (!stop.ends_program) {
        EXPECT_TRUE(log.Snap("menu").Contains("Utility Menu for CLIENTS"));
      }
      EXPECT_FALSE(log.RowShowed(25, "Backup database and index files successfully created!"));
      EXPECT_TRUE(TemporaryFiles().empty());
      if (older) {
        EXPECT_EQ(FilesOf(h, "BACK"), back_before);
        EXPECT_TRUE(Sound("BACK"));
      } else {
        EXPECT_TRUE(FindFiles("BACK.*").empty());
      }
      EXPECT_TRUE(Sound("CLIENTS"));
      EXPECT_EQ(CheckDatabase("CLIENTS").clients, 2500);
    }
  }
}

TEST_F(StopLongWorkTest, AStoppedRebuildKeepsTheOldIndexFiles) {
  for (const StopCase& stop : kRebuildStops) {
    SCOPED_TRACE(stop.label);
    Headless h;
    PresentLog log;
    MakeDatabase("CLIENTS", 2500);
    const std::string before = FilesOf(h, "CLIENTS");
    log.AddKeys(std::string("55") + stop.keys);
    EXPECT_EQ(h.RunMain(FolixMain, {"D"}), 0);
    EXPECT_TRUE(log.RowShowed(25, "Indexing record 1000 of 2500, press ESC to stop..."));
    if (stop.notice != nullptr) {
      EXPECT_TRUE(log.RowShowed(25, stop.notice));
    }
    if (!stop.ends_program) {
      EXPECT_TRUE(log.Snap("menu").Contains("Utility Menu for CLIENTS"));
    }
    EXPECT_FALSE(log.RowShowed(25, "Index files successfully created!"));
    EXPECT_TRUE(TemporaryFiles().empty());
    EXPECT_EQ(FilesOf(h, "CLIENTS"), before);
    EXPECT_TRUE(Sound("CLIENTS"));
  }
}

// The rebuild that repairs a database on opening is not the user's to stop:
// it shows how far it has come, takes no key, and leaves the keys typed
// ahead for the screens after it.
TEST_F(StopLongWorkTest, TheRepairOnOpeningGoesThroughAndKeepsTheKeysTypedAhead) {
  // An Esc typed ahead passes the repair and meets the main menu, which asks
  // whether to exit.
  for (const char* keys : {"0", "<Esc>Y"}) {
    SCOPED_TRACE(keys);
    Headless h;
    PresentLog log;
    MakeDatabase("CLIENTS", 2500);
    ASSERT_EQ(std::remove("CLIENTS.IXN"), 0);
    log.AddKeys(keys);
    EXPECT_EQ(h.RunMain(FolixMain, {"D"}), 0);
    EXPECT_TRUE(h.Exited());
    EXPECT_TRUE(log.RowShowed(25, "Indexing record 1000 of 2500... "));
    EXPECT_FALSE(log.RowShowed(25, "Rebuild stopped, the old index files are kept!"));
    EXPECT_TRUE(Sound("CLIENTS"));
    EXPECT_EQ(CheckDatabase("CLIENTS").clients, 2500);
  }
}

}  // namespace
}  // namespace folix

// Every kind of change the screens make counts towards the flush: the
// opening of the database, an insert from the entry form, a modify and a
// delete from the scan screen. The fifth brings all four files up to date
// on disk while the program keeps running.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "records/forms_test_util.h"
#include "shell/database.h"
#include "shell/folix_main.h"

namespace folix {
namespace {

const std::string kClients = std::string(kCsvHeader) +
                             "Smithson Ltd,10,,,,1 High St,,,,2024-01-03,,,\n"
                             "Adams,20,,,,3 Mid St,,,,2024-01-02,,,\n"
                             "Young,1,,,,4 End St,,,,2024-01-02,,,\n";

// Opening (1), an insert (2), a modify of the name (3) and a delete (4).
constexpr char kFourChanges[] =
    "1New One<F1><Esc>"
    "4Nadams<Enter>M<Ctrl-U>Adamson<F1>"
    "DY";
// A fifth change: the record on display modified.
constexpr char kFifthChange[] = "M<Ctrl-U>Changed<F1>";

// The count of freed records in the data file's header as it is on disk.
int32_t FreeCountOnDisk(const Headless& h) {
  std::string data = h.FileBytes("CLIENTS.DBC");
  int32_t count = -1;
  if (data.size() >= 8) std::memcpy(&count, data.data() + 4, 4);
  return count;
}

// The check of the four files as they are on disk. The program holds the
// database open (and locked), so the check runs on a copy of them.
bool CheckOnDiskPasses() {
  std::filesystem::create_directory("copy");
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) {
    std::filesystem::copy_file(std::string("CLIENTS") + ext, std::string("copy/CLIENTS") + ext,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::current_path("copy");
  const bool passes = RunFolixdb({"check", "CLIENTS"}).exit_code == 0;
  std::filesystem::current_path("..");
  return passes;
}

TEST(ChangeCount, FourChangesStayInMemoryTheFifthFlushesAllFourFiles) {
  struct Case {
    const char* what;
    std::string keys;
    int count;           // ChangeCount afterwards
    int32_t free_count;  // the header on disk
    bool check_passes;   // the files on disk, the program still running
  };
  const Case cases[] = {
      {"four changes", kFourChanges, 4, 0, false},
      {"five changes", std::string(kFourChanges) + kFifthChange, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    PresentLog log;
    ImportClients("CLIENTS", kClients);
    log.AddKeys(c.keys);
    ASSERT_TRUE(h.RunUntilWaiting([] {
      char arg0[] = "folix", arg1[] = "CLIENTS";
      char* argv[] = {arg0, arg1, nullptr};
      FolixMain(2, argv);
    }));
    EXPECT_TRUE(log.RowShowed(25, "Record inserted!"));
    EXPECT_TRUE(log.RowShowed(25, "Record modified!"));
    EXPECT_TRUE(log.RowShowed(25, "Record deleted!"));
    EXPECT_EQ(ChangeCount, c.count);
    EXPECT_EQ(FreeCountOnDisk(h), c.free_count);
    EXPECT_EQ(CheckOnDiskPasses(), c.check_passes);
  }
}

}  // namespace
}  // namespace folix

// A list is never written over the database or the program's settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "listing/list_fixture.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "utility/defaults.h"

namespace folix {
namespace {

constexpr char kRefused[] = "List file cannot be a database or settings file!";

// Every kept file, named in another case than on disk (each name fills the
// box, which takes it); the box stays open, the file is untouched, and the
// name typed next lists as usual.
TEST(ListFileGuard, TheDatabaseAndTheSettingsFilesAreRefusedInTheNameBox) {
  for (const char* name : {"clients.dbc", "CLIENTS.IXN", "Clients.Ixr", "clients.ixd", "FOLIX.DEF",
                           "colors.def", "lstcfmt3.def", "LSTCTXT0.DEF", "other.dbc", "FILIALE.Ixd", "clients.ixm"}) {
    SCOPED_TRACE(name);
    Headless h;
    PresentLog log;
    MakeThirtyClients();
    h.PutFile("Folix.def", "keep");  // settings files as they stand on disk
    h.PutFile("Colors.def", "keep");
    h.PutFile("LstCFmt3.def", "keep");
    h.PutFile("LstCtxt0.def", "keep");
    const std::string dbc = h.FileBytes("CLIENTS.DBC");
    const std::string ixn = h.FileBytes("CLIENTS.IXN");
    log.AddKeys("2" + FileKeys(name) + "<snap again>OUT.LST<Enter><Enter>x<Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    EXPECT_EQ(TimesShown(log, kRefused), 1);
    EXPECT_TRUE(log.Snap("again").Contains("Please enter output filename: "));
    EXPECT_FALSE(log.RowShowed(25, "Output file exists"));
    EXPECT_EQ(h.FileBytes("CLIENTS.DBC"), dbc);
    EXPECT_EQ(h.FileBytes("CLIENTS.IXN"), ixn);
    for (const char* kept : {"Folix.def", "Colors.def", "LstCFmt3.def", "LstCtxt0.def"}) {
      EXPECT_EQ(h.FileBytes(kept), "keep") << kept;
    }
    EXPECT_EQ(h.FileBytes("OUT.LST"), Fixture("line_by_name.lst"));
  }
}

// A link in the working directory to the open data file is the data file.
TEST(ListFileGuard, ALinkToAnOpenDatabaseFileIsRefusedToo) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  ASSERT_EQ(symlink("CLIENTS.DBC", (h.Dir() + "/DATA.LST").c_str()), 0);
  const std::string dbc = h.FileBytes("CLIENTS.DBC");
  log.AddKeys("2" + FileKeys("DATA.LST") + "<Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, kRefused), 1);
  EXPECT_EQ(h.FileBytes("CLIENTS.DBC"), dbc);
}

// Another database's files are kept too, whether it exists and whether
// another program holds it: the name is refused in the box.
TEST(ListFileGuard, AnotherDatabasesFilesAreRefused) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  ImportClients("FILIALE", Fixture("thirty_clients.csv"));
  const std::string dbc = h.FileBytes("FILIALE.DBC");
  log.AddKeys("2" + FileKeys("filiale.dbc") + "<Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, kRefused), 1);
  EXPECT_FALSE(log.RowShowed(25, "Output file exists"));
  EXPECT_EQ(h.FileBytes("FILIALE.DBC"), dbc);
  EXPECT_TRUE(CheckPasses("FILIALE"));
}

// The list file is replaced while "Output file exists" waits for the
// answer: by a symbolic link to the open data file ("Opening list file!",
// a link is never written through) or by a hard link to it (the file
// opened is the data file: "LDB"). Either way the database stays whole.
TEST(ListFileGuard, AFileSwappedForTheDatabaseAtTheQuestionIsRefused) {
  struct Swap {
    const char* label;
    bool hard;
    const char* shown;
  };
  for (const Swap& swap : {Swap{"symbolic", false, "Opening list file!"}, Swap{"hard", true, kRefused}}) {
    SCOPED_TRACE(swap.label);
    Headless h;
    MakeThirtyClients();
    h.PutFile("X.LST", "an old list\n");
    const std::string dbc = h.FileBytes("CLIENTS.DBC");
    const std::string dir = h.Dir();
    bool swapped = false;
    PresentLog log;
    log.SetSnapHook([&](const std::string& label) {
      if (label != "question") return;
      ASSERT_EQ(unlink((dir + "/X.LST").c_str()), 0);
      const int made = swap.hard ? link((dir + "/CLIENTS.DBC").c_str(), (dir + "/X.LST").c_str())
                                 : symlink("CLIENTS.DBC", (dir + "/X.LST").c_str());
      ASSERT_EQ(made, 0);
      swapped = true;
    });
    log.AddKeys("2" + FileKeys("X.LST") + "<Enter><snap question>O<Esc>0");
    ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(log.RowShowed(25, "Output file exists"));
    EXPECT_EQ(TimesShown(log, swap.shown), 1);
    EXPECT_FALSE(log.RowShowed(25, "Records listed"));
    EXPECT_EQ(h.FileBytes("CLIENTS.DBC"), dbc);
    EXPECT_TRUE(CheckPasses("CLIENTS"));
  }
}

// Esc in the box after a refused name leaves the name as it was before.
TEST(ListFileGuard, EscAfterARefusedNameKeepsTheNameFromBefore) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  const std::string dbc = h.FileBytes("CLIENTS.DBC");
  log.AddKeys("2" + FileKeys("CLIENTS.DBC") + "<Esc>2<Enter><snap name><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_TRUE(log.Snap("name").Contains("DEFAULT.LST"));
  EXPECT_EQ(h.FileBytes("CLIENTS.DBC"), dbc);
}

// A kept name that reaches the list file another way (here from the
// defaults file, through the scan screen's P) is refused when the file
// would open: "LDB", nothing written.
TEST(ListFileGuard, AKeptNameFromTheDefaultsIsRefusedWhenTheFileWouldOpen) {
  Headless h;
  PresentLog log;
  MakeThirtyClients();
  DefaultsRecord defaults;
  SetBuiltInDefaults(&defaults);
  defaults.ListFile.Set("clients.ixn");
  defaults.OutputDeviceCode = 2;
  h.PutFile("Folix.def", std::string_view(reinterpret_cast<const char*>(&defaults), sizeof defaults));
  const std::string ixn = h.FileBytes("CLIENTS.IXN");
  log.AddKeys("4<Enter><Ctrl-Home><Home>P<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_EQ(TimesShown(log, kRefused), 1);
  EXPECT_FALSE(log.RowShowed(25, "Output file exists"));
  EXPECT_EQ(h.FileBytes("CLIENTS.IXN"), ixn);
}

}  // namespace
}  // namespace folix

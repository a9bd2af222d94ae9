// A second FOLIX meets a database another program has open: it says so and
// stays on the opening screen, whichever way the database was chosen, and
// touches none of its files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/folix_main.h"
#include "support/client_fixture.h"
#include "support/foreign_lock.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

using testing::ForeignLock;
using testing::ReadWholeFile;

constexpr char kInUse[] = "Database is in use by another program!";

std::string Files() {
  std::string all;
  for (const char* ext : {".DBC", ".IXR", ".IXD", ".IXN"}) {
    all += ReadWholeFile(std::string("CLIENTS") + ext) + "|";
  }
  return all;
}

TEST(DatabaseInUse, EveryWayOfOpeningItIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* keys;  // ends on the opening menu, snapped as "menu"
  } cases[] = {
      {"command line", {"clients"}, "<snap menu>Q"},
      {"D", {"d"}, "<snap menu>Q"},
      {"file picker", {}, "U<Enter><snap picker><Esc><snap menu>Q"},
      {"create over", {}, "SCLIENTS<Enter><Esc><snap menu>Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Headless h;
    MakeDatabase("CLIENTS", 3);  // the default database of the built-in defaults
    const std::string before = Files();
    ForeignLock other("CLIENTS.DBC", LOCK_EX);
    PresentLog log;
    log.AddKeys(c.keys);
    EXPECT_EQ(h.RunMain(FolixMain, c.args), 0);
    EXPECT_TRUE(log.RowShowed(25, std::string("*** Error *** ") + kInUse));
    EXPECT_TRUE(log.Snap("menu").Contains("Welcome to FOLIX")) << log.Snap("menu").Text();
    EXPECT_FALSE(log.RowShowed(25, "Database file exists, do you wish to overwrite (Y/N)? "));
    EXPECT_EQ(Files(), before);
  }
}

}  // namespace
}  // namespace folix

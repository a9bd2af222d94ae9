// The real program in a real terminal (tmux at 80 x 25): main menu entry 2,
// a list to a file, and back to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";
// Serves twice as the sign that the main menu is up: after the start and after leaving the list
// screen.
constexpr const char* kFirstEntry = "1 - Add one or more records to database";

TEST(ListE2eTest, MainMenuTwoListsToAFileAndComesBackToTheMenu) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  const std::string csv = dir.path() + "/clients.csv";
  {
    // The inner block closes the stream, so the rows are on disk before the import reads them.
    std::ofstream out(csv);
    // The rows stand against name order, so the import gives Côté RecNo 1 and Adams RecNo 2, and a
    // list by name must swap them.
    out << "Name,RefNo,EntryDate\nCôté,2,2024-01-02\nAdams,1,2024-01-01\n";
  }
  // The cd holds for this shell only; it puts CLIENTS in the folder the session is started in.
  const std::string prepare = "cd \"" + dir.path() + "\" && \"" + kFolixDb +
                              "\" import CLIENTS clients.csv >/dev/null 2>&1";
  ASSERT_EQ(std::system(prepare.c_str()), 0);
  TmuxSession::Options options;
  options.dir = dir.path();
  TmuxSession session("\"" + kFolix + "\" D", options);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor(kFirstEntry)) << session.Screen();
  session.Text("2");
  ASSERT_TRUE(session.WaitFor("2 - Output device:")) << session.Screen();
  session.Text("2f");
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitFor("Please enter output filename:")) << session.Screen();
  session.Text("names.txt");
  // The name typed in lower case comes back in capitals, and the file is opened below under that
  // spelling.
  ASSERT_TRUE(session.WaitFor("File    NAMES.TXT")) << session.Screen();
  session.Keys({"Enter"});
  ASSERT_TRUE(session.WaitFor("2 Records listed, press any key to continue...")) << session.Screen();
  session.Text("x");
  ASSERT_TRUE(session.WaitFor("To change a list parameter")) << session.Screen();
  session.Keys({"Escape"});
  ASSERT_TRUE(session.WaitFor(kFirstEntry)) << session.Screen();
  session.Text("0");
  int code = -1;
  ASSERT_TRUE(session.WaitForExit(&code)) << session.Screen();
  EXPECT_EQ(code, 0);

  std::ifstream in(dir.path() + "/NAMES.TXT", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The name field is padded by characters, not bytes: Adams is 5 + 38 = 43 columns, Côté 4 + 39 =
  // 43 although it takes 6 bytes in UTF-8. Dates turn month first, 2024-01-02 into 01-02-24.
  const std::string adams = "Adams" + std::string(38, ' ') + "RefNo     1 Ent 01-01-24 RecNo     2\n";
  const std::string cote = "C\xC3\xB4t\xC3\xA9" + std::string(39, ' ') +
                           "RefNo     2 Ent 01-02-24 RecNo     1\n";
  // Comparing the whole file also rules out headings, blank lines or page breaks around the two
  // records.
  EXPECT_EQ(bytes.str(), adams + cote);
}

}  // namespace
}  // namespace folix

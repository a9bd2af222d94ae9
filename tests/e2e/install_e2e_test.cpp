// The installer in a real terminal (tmux at 80 x 25): run from the
// distribution folder, it installs FOLIX for a colour screen into a new
// folder tree pasted into its field, gives the terminal back with its
// outcome written there and exit code 0, and the installed folix, started
// in that folder, opens on its opening screen in the colour set. Esc ends
// it with exit code 1, nothing installed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

// The options of an installer run in `dir`, which is also HOME.
TmuxSession::Options InstallOptions(const std::string& dir) {
  TmuxSession::Options options;
  options.dir = dir;
  options.env = {"HOME=" + dir};
  return options;
}

// Waits for the installer's first question.
void ExpectScreenTypeQuestion(TmuxSession& install) {
  ASSERT_TRUE(install.Started());
  ASSERT_TRUE(install.WaitFor("Is your screen (M)onochrome or (C)olor?")) << install.Screen();
}

TEST(InstallE2eTest, InstallThenStartTheInstalledFolix) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  const std::string offered = dir.path() + "/FOLIX";
  const std::string dest = dir.path() + "/srv/shop/Shop Files/FOLIX";
  TmuxSession::Options options = InstallOptions(dir.path());
  {
    TmuxSession install("\"" FOLIX_BUILD_DIR "/dist/install\"", options);
    ASSERT_NO_FATAL_FAILURE(ExpectScreenTypeQuestion(install));
    install.Text("c");
    ASSERT_TRUE(install.WaitFor("INPUT DIRECTORY NAME")) << install.Screen();
    ASSERT_TRUE(install.WaitFor(offered)) << install.Screen();  // the default: $HOME/FOLIX
    install.Keys({"C-u"});
    install.Text(dest);  // in one burst, as a paste arrives
    install.Keys({"Enter"});
    ASSERT_TRUE(install.WaitFor(dest)) << install.Screen();
    ASSERT_TRUE(install.WaitFor("To continue with installation press ENTER, ESC to abort"))
        << install.Screen();
    install.Keys({"Enter"});
    int code = -1;
    ASSERT_TRUE(install.WaitForExit(&code)) << install.Screen();
    EXPECT_EQ(code, 0);
    // The terminal's own screen is back, with the outcome on it.
    const std::string screen = install.Screen();
    EXPECT_NE(screen.find("FOLIX is now installed in " + dest), std::string::npos) << screen;
    EXPECT_EQ(screen.find("INPUT DIRECTORY NAME"), std::string::npos) << screen;
  }
  options.dir = dest;
  TmuxSession folix("\"" + dest + "/folix\"", options);
  ASSERT_TRUE(folix.Started());
  ASSERT_TRUE(folix.WaitFor("Welcome to FOLIX")) << folix.Screen();
  // The background pattern in the colour set's normal colour: black on
  // cyan (PC 0/3, ANSI 0/6).
  const TermCell cell = CellAt(folix.Cells(), 1, 12);
  EXPECT_EQ(cell.glyph, "\xE2\x96\x91");
  EXPECT_EQ(cell.bg, 6);
  folix.Keys({"C-c"});
}

TEST(InstallE2eTest, EscEndsWithExitCodeOne) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  testing::ScopedTempDir dir;
  TmuxSession install("\"" FOLIX_BUILD_DIR "/dist/install\"", InstallOptions(dir.path()));
  ASSERT_NO_FATAL_FAILURE(ExpectScreenTypeQuestion(install));
  install.Keys({"Escape"});
  int code = -1;
  ASSERT_TRUE(install.WaitForExit(&code)) << install.Screen();
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace folix

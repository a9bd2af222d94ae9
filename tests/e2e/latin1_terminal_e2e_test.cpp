// FOLIX in a terminal that is not UTF-8: under an ISO-8859-1 locale in a
// Latin-1 window of GNU screen the frames are the terminal's line drawing
// and the letters Latin-1 bytes, and umlauts typed there are stored and
// shown; folixdb writes there in Latin-1 too. On a UTF-8 terminal every locale without a set of its own (C,
// POSIX, none) keeps the UTF-8 screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/folixdb_runner.h"
#include "support/gnu_screen_driver.h"
#include "support/temp_dir.h"
#include "support/tmux_driver.h"

namespace folix {
namespace {

const std::string kFolix = std::string(FOLIX_BUILD_DIR) + "/folix";
const char kLocale[] = "de_DE.ISO-8859-1";

// The row of `text` (one line per row) that holds `part`; empty when none.
std::string RowWith(const std::string& text, const std::string& part) {
  const size_t at = text.find(part);
  if (at == std::string::npos) return "";
  const size_t start = text.rfind('\n', at);
  const size_t end = text.find('\n', at);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     (end == std::string::npos ? text.size() : end) - (start == std::string::npos ? 0 : start + 1));
}

// True when `text` holds a byte of 0x80-0x9F (a C1 control to a Latin-1
// terminal) or the 0xE2 that starts a UTF-8 frame character.
bool HoldsUtf8OrC1(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 0x80 && b <= 0x9F) || b == 0xE2) return true;
  }
  return false;
}

class Latin1TerminalE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GnuScreenSession::Available()) GTEST_SKIP() << "GNU screen or tmux is missing";
    // The Latin-1 locale, made for this test where the system has none.
    locales_ = dir_.path() + "/locales";
    const ToolResult made = RunProgram(
        "/bin/sh", {"-c", "mkdir -p \"$0\" && localedef -i de_DE -f ISO-8859-1 \"$0/" + std::string(kLocale) +
                              "\" >/dev/null 2>&1; LOCPATH=\"$0\" LC_ALL=" + kLocale + " locale charmap",
                    locales_});
    if (made.out != "ISO-8859-1\n") GTEST_SKIP() << "localedef cannot make " << kLocale;
  }

  // Runs `command` in the Latin-1 window, in the Latin-1 locale.
  void Start(const std::string& command) {
    GnuScreenSession::Options options;
    options.dir = dir_.path();
    options.env = {"LOCPATH=" + locales_, std::string("LANG=") + kLocale};
    session_ = std::make_unique<GnuScreenSession>(command, options);
    ASSERT_TRUE(session_->Started());
  }

  void Expect(const std::string& text) {
    ASSERT_TRUE(session_->Display().WaitFor(text)) << "waiting for \"" << text << "\"\n"
                                                   << session_->Display().Screen();
  }

  testing::ScopedTempDir dir_;  // the working directory, too
  std::string locales_;
  std::unique_ptr<GnuScreenSession> session_;
};

TEST_F(Latin1TerminalE2eTest, FramesAreLineDrawingAndUmlautsAreStored) {
  ImportClients("CLIENTS", "Name,RefNo\nAdams,20\n");
  Start("\"" + kFolix + "\" CLIENTS");
  Expect("Main Menu for CLIENTS");
  GnuScreenSession& s = *session_;
  std::string window = s.Hardcopy();
  EXPECT_FALSE(HoldsUtf8OrC1(window)) << window;
  EXPECT_NE(window.find("Main Menu for CLIENTS"), std::string::npos) << window;
  // The background pattern ░ is the terminal's checker board.
  EXPECT_NE(window.find(std::string(80, 'a')), std::string::npos) << window;

  // The double frame of the sort question, drawn with the terminal's lines.
  s.Stuff("4");
  Expect("(N)ame, (R)efNo or (E)ntryDate:");
  window = s.Hardcopy();
  EXPECT_FALSE(HoldsUtf8OrC1(window)) << window;
  EXPECT_NE(RowWith(window, "Set Scan Sort Field").find("lqqqqqqqqSet Scan Sort Fieldqqqqqqqqqk"), std::string::npos)
      << window;
  EXPECT_NE(RowWith(window, "(N)ame").find("x (N)ame, (R)efNo or (E)ntryDate:"), std::string::npos) << window;
  EXPECT_NE(window.find("m" + std::string(36, 'q') + "j"), std::string::npos) << window;
  const std::string shown = session_->Display().Screen();
  EXPECT_NE(RowWith(shown, "Set Scan Sort Field").find("\u250C\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500Set"),
            std::string::npos)
      << shown;
  s.Stuff("\x1B");
  Expect("Main Menu for CLIENTS");

  // A client typed in Latin-1 (0xFC is ü, 0xC4 Ä), stored and shown.
  s.Stuff("1");
  Expect("Press F1 to insert record, ESC to exit");
  s.Stuff("M\xFCller \xC4rger\r");
  Expect("Customer name : M\u00FCller \u00C4rger");
  s.Stuff("\x1BOP");  // F1
  Expect("Record inserted!");
  s.Stuff("\x1B");
  Expect("Main Menu for CLIENTS");
  s.Stuff("4");
  Expect("(N)ame, (R)efNo or (E)ntryDate:");
  s.Stuff("N");
  s.Stuff("m\xFC\r");
  Expect("PGUP,PGDN,HOME,END,ESC?");
  Expect("Customer name : M\u00FCller \u00C4rger");
  window = s.Hardcopy();
  EXPECT_NE(window.find("Customer name : M\xFCller \xC4rger"), std::string::npos) << window;
  EXPECT_FALSE(HoldsUtf8OrC1(window)) << window;
  s.Stuff("\x1B");
  Expect("Main Menu for CLIENTS");
  s.Stuff("0");
  int code = -1;
  ASSERT_TRUE(s.WaitForExit(&code)) << s.Display().Screen();
  EXPECT_EQ(code, 0);
  const std::string clients = ExportClients("CLIENTS");
  EXPECT_NE(clients.find("M\u00FCller \u00C4rger,21,"), std::string::npos) << clients;
}

// folixdb's lists and messages reach the Latin-1 terminal in its set: a
// stored ╛ (in UTF-8 0xE2 0x95 0x9B, the last the terminal's 8-bit CSI) is
// "?" and cannot clear the screen, ü is 0xFC; so is a ╝ in a file name.
TEST_F(Latin1TerminalE2eTest, FolixdbWritesInTheTerminalsSet) {
  ImportClients("CLIENTS", "Name,RefNo\nEvil \u255B2J Ltd,5\nM\u00FCller,6\n");
  Start("/bin/sh -c 'echo before; \"$0\" list CLIENTS; \"$0\" import CLIENTS \"nosuch-\u255D0;t.csv\"; echo after' \"" +
        std::string(FOLIX_BUILD_DIR) + "/folixdb\"");
  Expect("after");
  const std::string window = session_->Hardcopy();
  EXPECT_FALSE(HoldsUtf8OrC1(window)) << window;
  for (const std::string line : {"before", "Evil ?2J Ltd", "M\xFCller", "RefNo     6", "after"}) {
    EXPECT_NE(window.find(line), std::string::npos) << line << " in\n" << window;
  }
  // ╝ would be 0xE2, 0x95 and the 8-bit OSC 0x9D, swallowing what follows.
  EXPECT_NE(window.find("folixdb: cannot read nosuch-?0;t.csv"), std::string::npos) << window;
}

// On a UTF-8 terminal (tmux) the locales that name no character set of
// their own keep the UTF-8 screen: frames as box characters, umlauts typed
// in UTF-8 stored.
TEST(Utf8TerminalE2eTest, LocalesWithoutASetKeepTheUtf8Screen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is missing";
  const std::vector<std::vector<std::string>> environments = {
      {"LANG=C.UTF-8"}, {"LANG=C"}, {"LANG=POSIX"}, {"LC_ALL=C"}, {"LANG="}, {"LC_ALL=POSIX", "LANG=C.UTF-8"}};
  for (const std::vector<std::string>& env : environments) {
    SCOPED_TRACE(env.back());
    testing::ScopedTempDir dir;
    ImportClients("CLIENTS", "Name,RefNo\nAdams,20\n");
    TmuxSession::Options options;
    options.dir = dir.path();
    options.env = env;
    TmuxSession t("\"" + kFolix + "\" CLIENTS", options);
    ASSERT_TRUE(t.Started());
    ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
    EXPECT_NE(t.Screen().find("\u2591\u2591\u2591\u2591"), std::string::npos) << t.Screen();
    t.Text("4");
    ASSERT_TRUE(t.WaitFor("(N)ame, (R)efNo or (E)ntryDate:")) << t.Screen();
    EXPECT_NE(t.Screen().find("\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550Set Scan Sort Field"),
              std::string::npos)
        << t.Screen();
    t.Keys({"Escape"});
    ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
    t.Text("1");
    ASSERT_TRUE(t.WaitFor("Press F1 to insert record, ESC to exit")) << t.Screen();
    t.Text("M\u00FCller \u00C4rger");
    t.Keys({"Enter", "F1"});
    ASSERT_TRUE(t.WaitFor("Record inserted!")) << t.Screen();
    t.Keys({"Escape"});
    ASSERT_TRUE(t.WaitFor("Main Menu for CLIENTS")) << t.Screen();
    t.Text("0");
    int code = -1;
    ASSERT_TRUE(t.WaitForExit(&code)) << t.Screen();
    EXPECT_EQ(code, 0);
    const std::string clients = ExportClients("CLIENTS");
    EXPECT_NE(clients.find("M\u00FCller \u00C4rger,21,"), std::string::npos) << clients;
  }
}

}  // namespace
}  // namespace folix

// The headless harness itself.
#include "support/headless.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/state_reset.h"
#include "platform/video.h"

namespace folix {
namespace {

// Plays the part of a program's global variable, to show that the harness puts such state back
// between runs.
int demo_state = 0;
void ResetDemoState() { demo_state = 0; }
// The variable is there for its initializer, which registers the reset while the program starts,
// before any test runs.
const bool demo_registered = RegisterStateReset(ResetDemoState);

// A tiny program: echoes keys at the top-left until Esc, then exits with 7.
int EchoProgram(int argc, char** argv) {
  WriteAt(1, 1, argc > 1 ? argv[1] : "-");
  GotoXY(1, 2);
  // The loop has no way out of its own. It ends through ExitProgram, or when the harness stops the
  // run at a ReadKey for which no key is left.
  for (;;) {
    const uint8_t k = ReadKey();
    if (k == keys::kEsc) ExitProgram(7);
    WriteChar(k);
  }
}

TEST(HeadlessTest, RunsAProgramToItsExitCode) {
  Headless h;
  // Keys are written as UTF-8, with names in angle brackets for special keys. The snap is taken
  // between the last letter and Esc.
  h.Keys("C\xC3\xB4t\xC3\xA9<snap typed><Esc>");
  EXPECT_EQ(h.RunMain(EchoProgram, {"hello"}), 7);
  EXPECT_TRUE(h.Exited());
  EXPECT_EQ(h.RowText(1), "hello");
  EXPECT_EQ(h.RowText(2), "C\xC3\xB4t\xC3\xA9");
  // A screen cell holds one DOS byte: the UTF-8 pair C3 B4 is stored as 0x93, and RowText turns it
  // back.
  EXPECT_EQ(h.CharAt(2, 2), 0x93);
  EXPECT_EQ(h.Snap("typed").RowText(2), "C\xC3\xB4t\xC3\xA9");
  EXPECT_TRUE(h.Contains("t\xC3\xA9"));
  EXPECT_FALSE(h.Contains("hello world"));
}

TEST(HeadlessTest, BodyResultsAndAttributes) {
  Headless h;
  const int code = h.Run([] {
    SetTextAttr(0x1E);
    WriteAt(3, 4, "\xC9\xCD");
    return 5;
  });
  EXPECT_EQ(code, 5);
  EXPECT_EQ(h.AttrAt(3, 4), 0x1E);
  EXPECT_EQ(h.RowText(4), "  \xE2\x95\x94\xE2\x95\x90");  // ╔═
  // Two hex digits stand for one cell: columns 1 and 2 still have 07, columns 3 and 4 have the 1E
  // set above.
  EXPECT_EQ(h.Screen().AttrRow(4).substr(0, 8), "07071E1E");
  int x = 0, y = 0;
  EXPECT_TRUE(h.Screen().Find("\xE2\x95\x90", &x, &y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  // Each of the two glyphs takes 3 bytes in UTF-8, and the last 2 bytes are the blanks before
  // them. Blanks at the end of a row are left out.
  EXPECT_EQ(h.ScreenText().size(), 25u + 6u + 2u);  // 25 line ends, two glyphs
}

TEST(HeadlessTest, ARunOutOfKeysIsATestFailure) {
  // The macro catches the failure reported inside and passes only if its text contains the
  // message. Two keys without Esc leave the third ReadKey with nothing.
  EXPECT_NONFATAL_FAILURE(
      {
        Headless h;
        h.Keys("ab");
        EXPECT_EQ(h.RunMain(EchoProgram), Headless::kScriptExhausted);
      },
      "the key script ran out");
}

TEST(HeadlessTest, RunUntilWaitingStopsAtTheNextKeyWait) {
  Headless h;
  h.Keys("xyz");
  EXPECT_TRUE(h.RunUntilWaiting([] { EchoProgram(1, nullptr); }));
  EXPECT_TRUE(h.StoppedWaiting());
  EXPECT_EQ(h.RowText(2), "xyz");
}

TEST(HeadlessTest, EachRunStartsCleanInItsOwnDirectory) {
  std::string dir;
  const auto cwd = std::filesystem::current_path();
  setenv("FOLIX_HARNESS_PROBE", "before", 1);
  {
    // The inner block ends the harness's life, so that the checks after it see what its destructor
    // puts back.
    Headless h;
    dir = h.Dir();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir));
    h.PutFile("A.DBC", std::string("\0\1", 2));
    EXPECT_TRUE(h.HasFile("A.DBC"));
    EXPECT_EQ(h.FileBytes("A.DBC"), std::string("\0\1", 2));
    setenv("FOLIX_HARNESS_PROBE", "changed", 1);
    setenv("FOLIX_HARNESS_NEW", "1", 1);
    demo_state = 42;
    WriteAt(1, 1, "dirty");
  }
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_STREQ(std::getenv("FOLIX_HARNESS_PROBE"), "before");
  EXPECT_EQ(std::getenv("FOLIX_HARNESS_NEW"), nullptr);
  EXPECT_EQ(demo_state, 0);
  // Blanks where "dirty" stood: the screen is cleared with the rest of the state.
  EXPECT_EQ(ScreenRowText(1).substr(0, 5), "     ");
  unsetenv("FOLIX_HARNESS_PROBE");
}

}  // namespace
}  // namespace folix

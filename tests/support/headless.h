// The headless harness: runs the program, or any part of it, under the
// scripted platform in a fresh temporary working directory.
//
//   Headless h;                              // clean state, temp dir, clock
//   h.Keys("1<Enter>abc<snap form><F1><Esc>y");
//   int code = h.RunMain(FolixMain, {"D"});  // or h.Run([] { ... });
//   EXPECT_EQ(code, 0);
//   EXPECT_TRUE(h.Snap("form").Contains("Record inserted!"));
//   EXPECT_EQ(h.AttrAt(10, 5), 0x1E);
//
// Construction resets every piece of program-wide state (ResetAllState,
// state_reset.h), installs the program's reaction to a fatal engine error
// (the error box, shell/engine_reaction.h) and a fresh ScriptedPlatform,
// creates a temporary directory and makes it the working directory, and
// remembers the process environment. Destruction puts all of that back: state reset again, the
// previous platform, the previous working directory, the environment; the
// temporary directory is removed.
//
// A run ends when the body returns (its result, 0 for a void body), when the
// program exits (the exit code), or when the program waits for a key the
// script does not have: Run reports that as a test failure, with the screen,
// and returns kScriptExhausted; RunUntilWaiting expects it.
#ifndef FOLIX_TESTS_SUPPORT_HEADLESS_H_
#define FOLIX_TESTS_SUPPORT_HEADLESS_H_

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scripted_platform.h"
#include "support/screen_image.h"

namespace folix {

struct Snapshot {
  std::string label;   // the name given in <snap NAME>, or empty
  ScreenImage screen;  // the screen as presented at that moment
  int64_t at_ms = 0;   // the virtual clock then
};

class Headless {
 public:
  static constexpr int kScriptExhausted = -1000;

  Headless();
  ~Headless();
  Headless(const Headless&) = delete;
  Headless& operator=(const Headless&) = delete;

  // Appends keys and events to the script (key_script.h for the names).
  Headless& Keys(std::string_view script);

  // Runs `body` (returning void or an int). See the top of the file.
  template <class F>
  int Run(F&& body) {
    return RunBody(Wrap(std::forward<F>(body)), /*expect_wait=*/false);
  }
  // Runs a program entry point with arguments (argv[0] is "folix").
  int RunMain(int (*main)(int, char**), const std::vector<std::string>& args = {});
  // Runs `body` until it waits for a key past the end of the script. True
  // when it did; false (a test failure) when it ended first.
  template <class F>
  bool RunUntilWaiting(F&& body) {
    return RunBody(Wrap(std::forward<F>(body)), /*expect_wait=*/true) == kScriptExhausted;
  }

  // True when the last run stopped on a key the script did not have.
  bool StoppedWaiting() const { return stopped_waiting_; }
  // True when the last run ended through Exit (ExitProgram).
  bool Exited() const { return exited_; }

  // The screen now.
  ScreenImage Screen() const { return ScreenImage::Current(); }
  std::string RowText(int y) const { return Screen().RowText(y); }
  std::string ScreenText() const { return Screen().Text(); }
  std::string AttrGrid() const { return Screen().AttrGrid(); }
  bool Contains(std::string_view utf8) const { return Screen().Contains(utf8); }
  uint8_t CharAt(int x, int y) const { return Screen().CharAt(x, y); }
  uint8_t AttrAt(int x, int y) const { return Screen().AttrAt(x, y); }

  // Snapshots taken at <snap> steps, in order; Snap(label) is the first with
  // that label (a test failure and an empty image when there is none).
  const std::vector<Snapshot>& Snaps() const { return snaps_; }
  const ScreenImage& Snap(std::string_view label) const;

  ScriptedPlatform& Platform() { return platform_; }
  int Bells() const { return platform_.BellCount(); }
  int64_t ClockMs() { return platform_.MonotonicMs(); }

  // The temporary working directory, and files in it (binary, whole).
  const std::string& Dir() const { return dir_; }
  void PutFile(const std::string& name, std::string_view bytes) const;
  std::string FileBytes(const std::string& name) const;
  bool HasFile(const std::string& name) const;

 private:
  template <class F>
  static std::function<int()> Wrap(F&& body) {
    return [&body]() -> int {
      if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        body();
        return 0;
      } else {
        return static_cast<int>(body());
      }
    };
  }
  int RunBody(const std::function<int()>& body, bool expect_wait);

  ScriptedPlatform platform_;
  folix::Platform* previous_platform_ = nullptr;
  std::vector<Snapshot> snaps_;
  std::string dir_;
  std::string previous_dir_;
  std::vector<std::string> saved_environment_;
  bool stopped_waiting_ = false;
  bool exited_ = false;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_HEADLESS_H_

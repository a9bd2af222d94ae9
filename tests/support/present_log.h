// A scripted platform that also keeps every screen it presented, for tests
// that look at what stood on the screen while the program waited in a delay
// (a timed notice, a box opening in two steps), not only at key waits.
//
//   Headless h;                 // state, directory, environment
//   PresentLog log;             // installs itself over h's platform
//   log.AddKeys("0");
//   h.RunMain(FolixMain);
//   EXPECT_TRUE(log.RowShowed(25, "Shutting Down!"));
//
// Its own <snap NAME> steps are kept too (Snap). It puts the platform it
// replaced back when it goes.
#ifndef FOLIX_TESTS_SUPPORT_PRESENT_LOG_H_
#define FOLIX_TESTS_SUPPORT_PRESENT_LOG_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scripted_platform.h"
#include "support/screen_image.h"

namespace folix {

// Row y (1-25) of a screen image as its 80 code page 437 bytes.
std::string RawRow(const ScreenImage& screen, int y);

class PresentLog : public ScriptedPlatform {
 public:
  PresentLog();
  ~PresentLog() override;
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;

  void Present() override;

  // The presented screens, each kept once (a screen presented again
  // unchanged is not added), oldest first.
  const std::vector<ScreenImage>& Presented() const { return presented_; }
  // True when some presented screen showed `text` (code page 437 bytes) on
  // row y.
  bool RowShowed(int y, std::string_view text) const;
  // The snapshot of the first <snap NAME> step with that label (a test
  // failure and an empty image when there is none).
  const ScreenImage& Snap(const std::string& label) const;

 private:
  std::vector<ScreenImage> presented_;
  std::map<std::string, ScreenImage> snaps_;
  Platform* previous_ = nullptr;
};

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_PRESENT_LOG_H_

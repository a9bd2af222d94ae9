// What the programs load when they start: not the libraries of PDF lists
// (cairo, fontconfig and the score of libraries they pull in), which are
// loaded only when a PDF is made, so that no start waits for them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace folix {
namespace {

// The shared libraries `program` names as needed (readelf -d).
std::string NeededLibraries(const std::string& program) {
  const std::string command = "readelf -d '" + program + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string needed;
  char line[512];
  while (pipe != nullptr && std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    const std::string text = line;
    if (text.find("(NEEDED)") != std::string::npos) needed += text;
  }
  return needed;
}

TEST(StartLibraries, NoProgramLoadsThePdfLibrariesAtItsStart) {
  for (const char* name : {"folix", "folixdb"}) {
    const std::string needed = NeededLibraries(std::string(FOLIX_BUILD_DIR) + "/" + name);
    ASSERT_NE(needed.find("libncursesw"), std::string::npos) << name << ": readelf found nothing";
    EXPECT_EQ(needed.find("libcairo"), std::string::npos) << name << "\n" << needed;
    EXPECT_EQ(needed.find("libfontconfig"), std::string::npos) << name << "\n" << needed;
  }
}

}  // namespace
}  // namespace folix

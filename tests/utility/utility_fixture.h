// The program run headless on the default database CLIENTS, for the tests
// of the utility menu and its functions: the utility menu is main menu
// entry 5.
#ifndef FOLIX_TESTS_UTILITY_UTILITY_FIXTURE_H_
#define FOLIX_TESTS_UTILITY_UTILITY_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "store/database_check.h"
#include "shell/folix_main.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/menu_bar.h"
#include "support/present_log.h"

namespace folix {

class UtilityTest : public ::testing::Test {
 protected:
  // Runs the program with the database CLIENTS and the keys of `script`;
  // returns its exit code.
  int Run(const std::string& script) {
    log_.AddKeys(script);
    return h_.RunMain(FolixMain, {"D"});
  }

  // The entry (1-8) the bar of the utility menu stands on, 0 when none or
  // several.
  static int UtilityBar(const ScreenImage& screen) { return MenuBar(screen, 15, 64, 7, 8); }

  // True when database `base` passes the check.
  static bool Sound(const std::string& base) {
    const DatabaseCheck check = CheckDatabase(base);
    for (const auto& f : check.findings) ADD_FAILURE() << base << ": " << f;
    return check.findings.empty();
  }

  Headless h_;
  PresentLog log_;
};

}  // namespace folix

#endif  // FOLIX_TESTS_UTILITY_UTILITY_FIXTURE_H_

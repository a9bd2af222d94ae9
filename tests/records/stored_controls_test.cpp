// Control bytes that a damaged or hostile database holds in its fields are
// shown as their pictures on every screen and never act: no bell, no cursor
// moved, nothing of the screen wiped, on the scan screen, in the modify form
// and in the screen list; the printer gets '?' for each.
#include <gtest/gtest.h>

#include <string>

#include "platform/dos_env.h"
#include "records/forms_test_util.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "support/client_fixture.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

const HostileFields kEvil;

TEST(StoredControls, TheScanScreenAndTheModifyFormShowEveryByte) {
  Headless h;
  PresentLog log;
  MakeHostileDatabase("CLIENTS");
  log.AddKeys("4N<Ctrl-Home><Home><snap scan>M<snap modify><Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  for (const char* label : {"scan", "modify"}) {
    SCOPED_TRACE(label);
    const ScreenImage& screen = log.Snap(label);
    EXPECT_EQ(CellsAt(screen, 21, 3, 56), kEvil.name);
    EXPECT_EQ(CellsAt(screen, 21, 9, 56), kEvil.address1);
    // The labels of the form stay where they are: nothing scrolled away.
    EXPECT_EQ(RawRow(screen, 4).find("Name"), RawRow(log.Snap("scan"), 4).find("Name"));
  }
  EXPECT_EQ(h.Platform().BellCount(), 0);
}

TEST(StoredControls, TheScreenListShowsTheNameWhole) {
  Headless h;
  PresentLog log;
  MakeHostileDatabase("CLIENTS");
  log.AddKeys("2<Enter><snap list>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const ScreenImage& list = log.Snap("list");
  EXPECT_EQ(RawRow(list, 2).substr(0, kEvil.name.size()), kEvil.name);
  EXPECT_NE(RawRow(list, 25).find("1 Records listed"), std::string::npos);
  EXPECT_EQ(h.Platform().BellCount(), 0);
}

struct PrintCase {
  const char* format;     // FOLIX_PRINT_FORMAT
  const char* line_end;   // the job's own line end
  std::string name, address;  // as the job holds them
};

class StoredControlsPrinted : public ::testing::TestWithParam<PrintCase> {};

// The PC code page job writes '?' for each control byte; the text job each
// byte's picture in UTF-8. Neither holds a control but its own line ends.
TEST_P(StoredControlsPrinted, NoControlByteReachesThePrinter) {
  const PrintCase& c = GetParam();
  Headless h;
  MakeHostileDatabase("CLIENTS");
  SetEnv("FOLIX_PRINTER", "cat > printed.prn");
  SetEnv("FOLIX_PRINT_FORMAT", c.format);
  // One-inch labels: name, three address lines, contact.
  h.Keys("2" + std::string("11<Esc>") + "2P<Esc><Enter><Enter>x<Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  const std::string printed = h.FileBytes("printed.prn");
  ASSERT_FALSE(printed.empty());
  const std::string end = c.line_end;
  for (size_t i = 0; i < printed.size(); ++i) {
    const auto b = static_cast<uint8_t>(printed[i]);
    if (b >= 0x20 && b != 0x7F) continue;
    const bool own_line_end = printed.compare(i, end.size(), end) == 0 ||
                              (end.size() == 2 && i > 0 && printed.compare(i - 1, 2, end) == 0);
    EXPECT_TRUE(own_line_end) << "byte " << int(b) << " at " << i;
  }
  EXPECT_NE(printed.find(c.name), std::string::npos) << printed;
  EXPECT_NE(printed.find(c.address), std::string::npos) << printed;
}

std::string Repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StoredControlsPrinted,
    ::testing::Values(PrintCase{"PC", "\r\n", "Evil Inc????????Acme Ltd", "IBAN DE99 666?    Address line 1"},
                      PrintCase{"TEXT", "\n", "Evil Inc" + Repeated("\xE2\x97\x98", 8) + "Acme Ltd",
                                "IBAN DE99 666\xE2\x99\xAA    Address line 1"}),
    [](const ::testing::TestParamInfo<PrintCase>& param_info) { return std::string(param_info.param.format); });

}  // namespace
}  // namespace folix

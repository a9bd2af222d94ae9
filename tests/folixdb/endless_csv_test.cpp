// CSV input without end or with bytes it must not hold: a field or a row
// past its cap is refused with its line number, memory stays bounded, and
// the summary of what was stored always ends the import.
#include <gtest/gtest.h>

#include <string>

#include "folixdb/folixdb_run.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

TEST(EndlessCsv, AnOverlongFieldIsRefusedAndTheRestStored) {
  ScopedTempDir dir;
  const std::string csv = "Name,RefNo\r\nAble,1\r\n" + std::string(5000, 'n') + ",2\r\nCole,3\r\n";
  ToolRun run = RunFolixdb({"import", "DB", "-"}, csv);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 3: a field longer than 1024 bytes"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("DB: 2 clients stored, 1 rows refused"), std::string::npos) << run.out;
}

TEST(EndlessCsv, AQuoteNeverClosedStopsReadingWithTheSummary) {
  ScopedTempDir dir;
  std::string csv = "Name,RefNo\r\nAble,1\r\n\"Baker,2\r\n";
  for (int i = 0; i < 20000; ++i) csv += "more text, and more\r\n";
  ToolRun run = RunFolixdb({"import", "DB", "-"}, csv);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 3: a row longer than 16384 bytes"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("DB: 1 clients stored, 1 rows refused"), std::string::npos) << run.out;
  // A tail longer than any row could be stops the reading there.
  csv.resize(csv.size() + (17 << 20), 'x');
  run = RunFolixdb({"import", "DB2", "-"}, csv);
  EXPECT_NE(run.err.find("line 3: a row longer than 16777216 bytes"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("reading stops here"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("DB2: 1 clients stored, 1 rows refused"), std::string::npos) << run.out;
}

TEST(EndlessCsv, AnEndlessInputEnds) {
  ScopedTempDir dir;
  ToolRun run = RunFolixdb({"import", "DB", "/dev/zero"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 1: a row longer than 16777216 bytes"), std::string::npos) << run.err;
  // A good start, then a tail of zero bytes with no line end.
  run = RunFolixdb({"import", "DB", "-"}, "Name,RefNo\r\nAble,1\r\n" + std::string(1 << 20, '\0'));
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 3: a row longer"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("1 clients stored, 1 rows refused"), std::string::npos) << run.out;
}

TEST(EndlessCsv, ANulByteIsRefusedLikeOtherControlCharacters) {
  ScopedTempDir dir;
  const char kText[] = "Name,RefNo\r\nAb\0le,1\r\nCo\x01le,2\r\nDean,3\r\n";
  const std::string csv(kText, sizeof kText - 1);
  ToolRun run = RunFolixdb({"import", "DB", "-"}, csv);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("line 2: Name holds a character without a code page 437 form"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("line 3: Name holds a character"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("1 clients stored, 2 rows refused"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace folix::testing

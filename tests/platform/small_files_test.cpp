// Reading the start of a small file: only a regular file of the name is
// read, found whatever its case, never through a link and never waiting on
// a FIFO.
#include "platform/small_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/headless.h"

namespace folix {
namespace {

// Creates the files that ReadFileStart is then asked to read, byte for byte as given. The tests
// check its three results together: the status, the bytes up to the limit and, where asked for,
// the size of the whole file. Things that are not regular files must give a failing status and an
// empty string.
void Write(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

TEST(SmallFiles, ReadsTheStartOfARegularFileAndGivesItsSize) {
  Headless h;
  Write("colors.def", std::string("0123456789abcdefghijKLMN"));
  std::string bytes;
  int64_t size = -1;
  // The limit of 20 cuts the bytes but not the size, which still tells the full 24.
  EXPECT_EQ(ReadFileStart("Colors.def", 20, &bytes, &size), FileStart::kRead);
  EXPECT_EQ(bytes, "0123456789abcdefghij");
  EXPECT_EQ(size, 24);
  // A limit beyond the end is no error: all 24 bytes come back. The size pointer may be left out.
  EXPECT_EQ(ReadFileStart("COLORS.DEF", 100, &bytes), FileStart::kRead);
  EXPECT_EQ(bytes.size(), 24u);
  // A limit of 0 still counts as read, and the bytes left from the call above are cleared.
  EXPECT_EQ(ReadFileStart("Colors.def", 0, &bytes, &size), FileStart::kRead);
  EXPECT_TRUE(bytes.empty());
}

// One thing to find under the name, with the function that puts it there. A plain function pointer
// is enough because the lambdas capture nothing.
struct Standing {
  const char* what;
  void (*make)();
  FileStart expected;
};

TEST(SmallFiles, WhatIsNoRegularFileIsNotRead) {
  const Standing cases[] = {
      {"nothing", [] {}, FileStart::kCannotOpen},
      {"a link to a regular file",
       [] {
         Write("elsewhere", std::string(40, 'x'));
         ASSERT_EQ(symlink("elsewhere", "Folix.def"), 0);
       },
       FileStart::kCannotOpen},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("Folix.def", 0600), 0); }, FileStart::kNotRegular},
      {"a directory", [] { std::filesystem::create_directory("Folix.def"); },
       FileStart::kNotRegular},
  };
  for (const Standing& c : cases) {
    // A new harness for each case, since every case uses the name Folix.def and would collide with
    // the one before.
    Headless h;
    c.make();
    // Filled beforehand, so the emptiness check proves that a failed read clears the caller's
    // string.
    std::string bytes = "left over";
    EXPECT_EQ(ReadFileStart("Folix.def", 116, &bytes), c.expected) << c.what;
    EXPECT_TRUE(bytes.empty()) << c.what;
  }
}

}  // namespace
}  // namespace folix

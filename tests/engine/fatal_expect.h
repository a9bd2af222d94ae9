// Running engine code that is expected to end on the fatal error box.
#ifndef FOLIX_TESTS_ENGINE_FATAL_EXPECT_H_
#define FOLIX_TESTS_ENGINE_FATAL_EXPECT_H_

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine_error.h"
#include "support/headless.h"

namespace folix::testing {

// The code page 437 bytes of `len` cells from (x, y).
inline std::string Cells(const Headless& h, int x, int y, int len) {
  std::string out;
  for (int i = 0; i < len; ++i) out += static_cast<char>(h.CharAt(x + i, y));
  return out;
}

// Row y from column x to column 73 (the box's text area), trailing blanks
// removed.
inline std::string BoxLine(const Headless& h, int x, int y) {
  std::string s = Cells(h, x, y, 74 - x);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Runs `body` with one key for the box, and checks that it ended on the
// fatal error box with `code`, the line "Error <code><text>", the file name
// and record number (not checked when `record` is kAnyRecord), and exit
// code 0.
inline constexpr int32_t kAnyRecord = INT32_MIN;
inline void ExpectFatal(Headless& h, const std::function<void()>& body, int code,
                        const std::string& file, int32_t record) {
  h.Keys("x");
  const int exit_code = h.Run(body);
  ASSERT_TRUE(h.Exited()) << "the body returned instead of ending the program";
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(EngineError, code);
  std::string line = "Error " + std::to_string(code);
  const std::string text = EngineErrorText(code);
  if (!text.empty()) line += ": " + text;
  EXPECT_EQ(BoxLine(h, 8, 19), line);
  std::string file_line = " File: " + file;
  while (!file_line.empty() && file_line.back() == ' ') file_line.pop_back();
  EXPECT_EQ(BoxLine(h, 7, 20), file_line);
  if (record != kAnyRecord) {
    EXPECT_EQ(BoxLine(h, 7, 21), " Record: " + std::to_string(record));
  }
  EXPECT_EQ(BoxLine(h, 7, 22), " Press any key to begin shutdown...");
}

}  // namespace folix::testing

#endif  // FOLIX_TESTS_ENGINE_FATAL_EXPECT_H_

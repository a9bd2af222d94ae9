// Test support for the kit: a small scripted platform (keys from a queue, a
// clock that only moves when the program waits, Exit unwinding to the test)
// and a fresh working directory per test.
#ifndef FOLIX_TESTS_SCREEN_KIT_SUPPORT_H_
#define FOLIX_TESTS_SCREEN_KIT_SUPPORT_H_

#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/platform.h"
#include "screen/video.h"

namespace folix {

// Thrown by Exit so that a test can catch the end of the program.
struct KitExit {
  int code;
};

class KitPlatform : public Platform {
 public:
  KitPlatform() { previous_ = InstallPlatform(this); }
  ~KitPlatform() override { InstallPlatform(previous_); }

  // Queues key bytes; an extended key is Extended(scan).
  void Keys(std::string_view bytes) {
    for (char c : bytes) keys_.push_back(static_cast<unsigned char>(c));
  }
  void Extended(uint8_t scan) {
    keys_.push_back(0);
    keys_.push_back(scan);
  }
  // Queues a user break, delivered when the program next waits.
  void Break() { keys_.push_back(kBreak); }

  int bells = 0;
  int64_t now_ms = 0;
  int presents = 0;

  // Every screen presented while the program waited, oldest first.
  std::vector<std::string> screens;

  void Present() override {
    ++presents;
    screens.emplace_back(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
  }
  // The screen as it stood each time a key byte was taken, oldest first.
  std::vector<std::string> key_screens;
  // Whether the cursor was shown each time a key byte was taken.
  std::vector<bool> key_cursor;

  int NextKeyByte(int timeout_ms) override {
    if (keys_.empty()) throw KitExit{-1};  // the script ran out: a test fault
    key_screens.emplace_back(reinterpret_cast<const char*>(VideoMemory), kScreenBytes);
    key_cursor.push_back(TextWindow.cursor_visible);
    if (keys_.front() == kBreak) {
      keys_.pop_front();
      break_note_ = true;
      return -1;
    }
    const int b = keys_.front();
    keys_.pop_front();
    return b;
  }
  bool KeyWaiting() override { return !keys_.empty() && keys_.front() != kBreak; }
  void Bell() override { ++bells; }
  int64_t MonotonicMs() override { return now_ms; }
  LocalTime Now() override { return LocalTime{1990, 1, 5, 10, 0, 0, 0}; }
  // A break queued first is noted during a delay as well.
  void Sleep(int ms) override {
    now_ms += ms;
    if (!keys_.empty() && keys_.front() == kBreak) {
      keys_.pop_front();
      break_note_ = true;
    }
  }
  bool TakeBreakNote() override {
    const bool b = break_note_;
    break_note_ = false;
    return b;
  }
  bool TerminateRequested() override { return false; }
  void SuspendScreen() override {}
  void ResumeScreen() override {}
  [[noreturn]] void Exit(int code) override { throw KitExit{code}; }

 private:
  static constexpr int kBreak = 0x1000;
  std::deque<int> keys_;
  bool break_note_ = false;
  Platform* previous_ = nullptr;
};

// Makes a fresh temporary directory the working directory for its lifetime.
class TempWorkDir {
 public:
  TempWorkDir() {
    old_ = std::filesystem::current_path();
    std::string templ = (std::filesystem::temp_directory_path() / "folix-kit-XXXXXX").string();
    dir_ = ::mkdtemp(templ.data());
    std::filesystem::current_path(dir_);
  }
  ~TempWorkDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
};

// The text of screen row y (1-25) of a screen snapshot.
inline std::string SnapshotRow(const std::string& screen, int y) {
  std::string row;
  for (int x = 1; x <= kScreenColumns; ++x) row.push_back(screen[static_cast<size_t>(CellOffset(x, y))]);
  return row;
}

// The attribute of cell (x, y) of a screen snapshot.
inline uint8_t SnapshotAttr(const std::string& screen, int x, int y) {
  return static_cast<uint8_t>(screen[static_cast<size_t>(CellOffset(x, y) + 1)]);
}

// Writes `bytes` to the file `name` of the working directory.
inline void WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The whole content of the file `name`, empty when missing.
inline std::string ReadFileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace folix

#endif  // FOLIX_TESTS_SCREEN_KIT_SUPPORT_H_

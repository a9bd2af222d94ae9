// What the terminal receives from the screen writer, read back from a
// pseudo-terminal standing in for standard output.
#include "platform/terminal_writer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace folix {
namespace {

// A pseudo-terminal of 80 x 25 for the writer, TERM set for one test; the
// bytes written to it are read from the other side.
class Pty {
 public:
  explicit Pty(const char* term) {
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ok_ = openpty(&master_, &slave_, nullptr, nullptr, &ws) == 0;
    const char* old = getenv("TERM");
    had_term_ = old != nullptr;
    if (had_term_) old_term_ = old;
    setenv("TERM", term, 1);
  }
  ~Pty() {
    if (ok_) {
      close(slave_);
      close(master_);
    }
    if (had_term_) {
      setenv("TERM", old_term_.c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  bool ok() const { return ok_; }
  int fd() const { return slave_; }

  // Everything written so far.
  std::string Take() {
    std::string all;
    char buffer[65536];
    struct pollfd fd = {master_, POLLIN, 0};
    while (poll(&fd, 1, 50) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      all.append(buffer, static_cast<size_t>(n));
    }
    return all;
  }

 private:
  bool ok_ = false;
  int master_ = -1, slave_ = -1;
  bool had_term_ = false;
  std::string old_term_;
};

bool HasEntry(const char* term) {
  return access((std::string("/usr/share/terminfo/") + term[0] + "/" + term).c_str(), R_OK) == 0 ||
         access((std::string("/lib/terminfo/") + term[0] + "/" + term).c_str(), R_OK) == 0;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A whole screen of cells waits and goes out at Flush, the look set once for
// the run; writing the same cells again sends nothing; one changed cell
// sends a cursor motion and the cell.
TEST(TerminalWriterTest, AScreenGoesOutWholeAndOnlyChangesFollow) {
  if (!HasEntry("xterm-256color")) GTEST_SKIP() << "no terminfo entry xterm-256color";
  Pty pty("xterm-256color");
  ASSERT_TRUE(pty.ok());
  TerminalWriter w(pty.fd());
  std::string error;
  ASSERT_TRUE(w.Load(&error)) << error;
  w.ReadSize(false);
  EXPECT_EQ(w.Rows(), 25);
  EXPECT_EQ(w.Columns(), 80);
  w.Enter();
  CellLook look;
  look.fg = 7;
  look.bg = 4;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 80; ++x) w.Put(y, x, "\xe2\x96\x91", look);  // ░
  }
  EXPECT_EQ(pty.Take(), "");
  w.Flush();
  const std::string first = pty.Take();
  EXPECT_EQ(Count(first, "\xe2\x96\x91"), 24u * 80u);
  EXPECT_EQ(Count(first, "\x1b[37m"), 1u);  // the look is set once
  EXPECT_EQ(Count(first, "\x1b[44m"), 1u);

  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 80; ++x) w.Put(y, x, "\xe2\x96\x91", look);
  }
  w.Flush();
  EXPECT_EQ(pty.Take(), "");

  w.Put(10, 20, "A", look);
  w.Flush();
  EXPECT_EQ(pty.Take(), "\x1b[11;21HA");
  w.Leave();
  const std::string last = pty.Take();
  EXPECT_NE(last.find("\x1b[?1049l"), std::string::npos) << last;  // the user's screen back
  w.Unload();
}

// Clearing the screen ends the line drawing of the cell before, also on a
// terminal whose plain look (sgr0) leaves line drawing on, as st's does:
// the text after the clear is letters, not frame pieces.
TEST(TerminalWriterTest, AClearEndsLineDrawingWhereThePlainLookDoesNot) {
  if (!HasEntry("st-256color")) GTEST_SKIP() << "no terminfo entry st-256color";
  Pty pty("st-256color");
  ASSERT_TRUE(pty.ok());
  TerminalWriter w(pty.fd());
  std::string error;
  ASSERT_TRUE(w.Load(&error)) << error;
  w.ReadSize(false);
  w.Enter();
  w.Flush();
  pty.Take();
  CellLook frame;
  frame.line_drawing = true;
  w.Put(0, 0, "q", frame);
  w.ClearAll();
  w.Put(0, 0, "H", CellLook{});
  w.Flush();
  const std::string out = pty.Take();
  const size_t drawn = out.find("\x1b(0");
  ASSERT_NE(drawn, std::string::npos) << out;
  const size_t letter = out.find('H', drawn);
  ASSERT_NE(letter, std::string::npos) << out;
  EXPECT_NE(out.substr(drawn, letter - drawn).find("\x1b(B"), std::string::npos) << out;
  w.Unload();
}

// The cell at the bottom right corner is written with the automatic margin
// off where the terminal can switch it, so that the screen does not scroll.
TEST(TerminalWriterTest, TheBottomRightCornerDoesNotScroll) {
  if (!HasEntry("xterm-256color")) GTEST_SKIP() << "no terminfo entry xterm-256color";
  Pty pty("xterm-256color");
  ASSERT_TRUE(pty.ok());
  TerminalWriter w(pty.fd());
  std::string error;
  ASSERT_TRUE(w.Load(&error)) << error;
  w.ReadSize(false);
  w.Enter();
  w.Flush();
  pty.Take();
  w.Put(24, 79, "Z", CellLook{});
  w.Flush();
  EXPECT_EQ(pty.Take(), "\x1b[25;80H\x1b[?7lZ\x1b[?7h");
  w.Unload();
}

// Line drawing letters go out as the terminal's own line drawing where its
// entry has them, else as ASCII stand-ins; a terminal that cannot move the
// cursor is refused, as is an unknown one.
TEST(TerminalWriterTest, LineDrawingAndRefusedTerminals) {
  if (!HasEntry("xterm-256color") || !HasEntry("dumb")) GTEST_SKIP() << "terminfo entries missing";
  {
    Pty pty("xterm-256color");
    ASSERT_TRUE(pty.ok());
    TerminalWriter w(pty.fd());
    std::string error;
    ASSERT_TRUE(w.Load(&error)) << error;
    bool drawn = false;
    EXPECT_EQ(w.LineDrawing('q', &drawn), "q");
    EXPECT_TRUE(drawn);
    w.ReadSize(false);
    w.Enter();
    w.Flush();
    pty.Take();
    CellLook line;
    line.line_drawing = true;
    w.Put(0, 0, "q", line);
    w.Put(0, 1, "q", line);
    w.Put(0, 2, "A", CellLook{});
    w.Flush();
    // Switched on once for the run, off for the letter after it.
    EXPECT_EQ(pty.Take(), "\x1b(0qq\x1b(BA");
    w.Unload();
  }
  const struct {
    const char* term;
    const char* says;
  } refused[] = {
      {"dumb", "cannot use the terminal type \"dumb\": it cannot move the cursor"},
      {"no-such-terminal", "cannot use the terminal type \"no-such-terminal\""},
  };
  for (const auto& r : refused) {
    Pty pty(r.term);
    ASSERT_TRUE(pty.ok());
    TerminalWriter w(pty.fd());
    std::string error;
    EXPECT_FALSE(w.Load(&error)) << r.term;
    EXPECT_EQ(error, r.says);
  }
}

}  // namespace
}  // namespace folix

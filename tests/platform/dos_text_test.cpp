// Text files, the screen and null devices, and the printer pipe.
#include "platform/dos_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos_file.h"
#include "support/headless.h"

namespace folix {
namespace {

TEST(DosTextTest, WritesLinesWithCrLf) {
  Headless h;
  TextFile f;
  AssignText(f, "DEFAULT.LST");
  ASSERT_EQ(RewriteText(f), kIoOk);
  EXPECT_EQ(WriteLineOut(f, "C\x93t\x82"), kIoOk);
  EXPECT_EQ(WriteTextOut(f, "a"), kIoOk);
  EXPECT_EQ(WriteLineOut(f), kIoOk);
  EXPECT_EQ(CloseText(f), kIoOk);
  EXPECT_EQ(h.FileBytes("DEFAULT.LST"), "C\x93t\x82\r\na\r\n");
  ASSERT_EQ(AppendText(f), kIoOk);  // the binding stays
  EXPECT_EQ(WriteLineOut(f, "more"), kIoOk);
  EXPECT_EQ(CloseText(f), kIoOk);
  EXPECT_EQ(h.FileBytes("DEFAULT.LST"), "C\x93t\x82\r\na\r\nmore\r\n");
  EXPECT_EQ(CloseText(f), kIoBadHandle);
  EXPECT_EQ(WriteTextOut(f, "x"), kIoBadHandle);
}

TEST(DosTextTest, ReadsEveryKindOfLineEndUpToCtrlZ) {
  Headless h;
  h.PutFile("lstctxt0.def", "one\r\ntwo\nthree\rfour\r\n\r\nlast\x1Ahidden\r\n");
  TextFile f;
  AssignText(f, "LstCtxt0.def");
  ASSERT_EQ(ResetText(f), kIoOk);
  std::vector<std::string> lines;
  while (!EndOfText(f)) {
    std::string line;
    ASSERT_EQ(ReadLine(f, &line), kIoOk);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
  std::string line = "x";
  EXPECT_EQ(ReadLine(f, &line), kIoOk);  // past the end: empty
  EXPECT_EQ(line, "");
}

TEST(DosTextTest, ReadsNumbers) {
  Headless h;
  h.PutFile("n.txt", "  12\r\n-5\t+7 99999999999 8x");
  TextFile f;
  AssignText(f, "n.txt");
  ASSERT_EQ(ResetText(f), kIoOk);
  int32_t v = 0;
  EXPECT_EQ(ReadNumber(f, &v), kIoOk);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(ReadNumber(f, &v), kIoOk);
  EXPECT_EQ(v, -5);
  EXPECT_EQ(ReadNumber(f, &v), kIoOk);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(ReadNumber(f, &v), kIoBadNumber);  // past 32 bits
  EXPECT_EQ(ReadNumber(f, &v), kIoBadNumber);  // 8x
  h.PutFile("e.txt", " \r\n");
  AssignText(f, "e.txt");
  ASSERT_EQ(ResetText(f), kIoOk);
  v = 5;
  EXPECT_EQ(ReadNumber(f, &v), kIoOk);  // the end of the text reads as 0
  EXPECT_EQ(v, 0);
}

TEST(DosTextTest, OpeningFailuresGiveDosCodes) {
  Headless h;
  TextFile f;
  AssignText(f, "MISSING.TXT");
  EXPECT_EQ(ResetText(f), kIoFileNotFound);
  EXPECT_EQ(AppendText(f), kIoFileNotFound);
  AssignText(f, "nodir/MISSING.TXT");
  EXPECT_EQ(ResetText(f), kIoPathNotFound);
  EXPECT_EQ(RewriteText(f), kIoPathNotFound);
  std::string line;
  EXPECT_EQ(ReadLine(f, &line), kIoBadHandle);
}

TEST(DosTextTest, OnlyARegularFileOpensAsADiskText) {
  // A pipe would block the open or every write, a directory or a device is
  // no text file: each is refused as access denied and left as it was,
  // also while a pipe has a reader. A link to a regular file opens.
  Headless h;
  ASSERT_EQ(mkfifo("PIPE.LST", 0600), 0);
  ASSERT_EQ(mkdir("DIR.LST", 0700), 0);
  ASSERT_EQ(symlink("/dev/null", "DEV.LST"), 0);
  const int reader = open("PIPE.LST", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const char* name : {"PIPE.LST", "DIR.LST", "DEV.LST"}) {
    SCOPED_TRACE(name);
    TextFile f;
    AssignText(f, name);
    EXPECT_EQ(RewriteText(f), kIoAccessDenied);
    EXPECT_EQ(AppendText(f), kIoAccessDenied);
    EXPECT_EQ(ResetText(f), kIoAccessDenied);
    EXPECT_EQ(f.mode, TextFile::Mode::kClosed);
  }
  close(reader);
  TextFile f;
  AssignText(f, "PIPE.LST");
  EXPECT_EQ(RewriteText(f), kIoAccessDenied);  // no reader: no wait either
  struct stat st;
  ASSERT_EQ(stat("PIPE.LST", &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  h.PutFile("REAL.LST", "old\r\n");
  ASSERT_EQ(symlink("REAL.LST", "LINK.LST"), 0);
  AssignText(f, "LINK.LST");
  ASSERT_EQ(AppendText(f), kIoOk);
  EXPECT_EQ(WriteLineOut(f, "new"), kIoOk);
  EXPECT_EQ(CloseText(f), kIoOk);
  EXPECT_EQ(h.FileBytes("REAL.LST"), "old\r\nnew\r\n");
}

TEST(DosTextTest, ConsoleWritesToTheScreenAndNulSwallows) {
  Headless h;
  TextFile con;
  AssignText(con, "con");
  ASSERT_EQ(RewriteText(con), kIoOk);
  EXPECT_EQ(WriteLineOut(con, "Listed"), kIoOk);
  EXPECT_EQ(WriteTextOut(con, "next"), kIoOk);
  EXPECT_EQ(h.RowText(1), "Listed");
  EXPECT_EQ(h.RowText(2), "next");
  EXPECT_EQ(ResetText(con), kIoAccessDenied);
  TextFile nul;
  AssignText(nul, "NUL:");
  ASSERT_EQ(RewriteText(nul), kIoOk);
  EXPECT_EQ(WriteLineOut(nul, "gone"), kIoOk);
  EXPECT_EQ(CloseText(nul), kIoOk);
  EXPECT_FALSE(h.HasFile("NUL:"));
}

TEST(DosTextTest, PrinterPipesEveryByteToTheCommand) {
  Headless h;
  setenv("FOLIX_PRINTER", "cat > printed.out", 1);
  TextFile prn;
  AssignText(prn, "PRN");
  ASSERT_EQ(RewriteText(prn), kIoOk);
  const std::string bytes("\x1B\x40\xC9\xCD\x00\xFF line", 11);
  EXPECT_EQ(WriteLineOut(prn, bytes), kIoOk);
  EXPECT_EQ(WriteTextOut(prn, "\x0C"), kIoOk);  // form feed
  EXPECT_EQ(CloseText(prn), kIoOk);
  EXPECT_EQ(h.FileBytes("printed.out"), bytes + "\r\n\x0C");
  // LPT1 is the same printer; each opening is a new job.
  AssignText(prn, "lpt1");
  ASSERT_EQ(RewriteText(prn), kIoOk);
  EXPECT_EQ(WriteLineOut(prn, "two"), kIoOk);
  EXPECT_EQ(CloseText(prn), kIoOk);
  EXPECT_EQ(h.FileBytes("printed.out"), "two\r\n");
}

TEST(DosTextTest, PrinterFaults) {
  Headless h;
  TextFile prn;
  AssignText(prn, "PRN");
  // A command that fails is reported when the job ends.
  setenv("FOLIX_PRINTER", "cat >/dev/null; exit 3", 1);
  ASSERT_EQ(RewriteText(prn), kIoOk);
  EXPECT_EQ(WriteLineOut(prn, "x"), kIoOk);
  EXPECT_EQ(CloseText(prn), kIoPrinterFault);
  // A command that stops reading makes the writes fail, not the program.
  setenv("FOLIX_PRINTER", "exit 0", 1);
  ASSERT_EQ(RewriteText(prn), kIoOk);
  int result = kIoOk;
  const std::string block(65536, 'x');
  for (int i = 0; i < 64 && result == kIoOk; ++i) result = WriteTextOut(prn, block);
  EXPECT_EQ(result, kIoPrinterFault);
  EXPECT_EQ(CloseText(prn), kIoPrinterFault);
  // No command and no lp on the PATH: off line.
  unsetenv("FOLIX_PRINTER");
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(PrinterCommand(), "");
  EXPECT_EQ(RewriteText(prn), kIoPrinterFault);
}

}  // namespace
}  // namespace folix

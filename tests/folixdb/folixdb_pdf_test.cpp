// folixdb list as PDF: the list FOLIX prints, to standard output or a
// file, read back with poppler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/list_fixture.h"
#include "platform/dos_env.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/pdf_reader.h"

namespace folix {
namespace {

class FolixdbPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePdfTools()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo, pdffonts) is not installed";
    MakeThirtyClients();
    SetEnv("FOLIX_PAPER", "a4");
  }
  Headless h_;
};

// The lines of a one-page line list's PDF without margin and footer.
std::vector<std::string> BodyOfOnePage(const std::string& path) {
  const auto pages = PdfPages(PdfFixedText(path, LineListPitch()));
  EXPECT_EQ(pages.size(), 1u);
  return PdfBody(pages, PdfMargin(pages));
}

TEST_F(FolixdbPdf, TheLineListAsPdfToAFileAndToStandardOutput) {
  ToolResult file = RunFolixdb({"list", "CLIENTS", "-o", "list.pdf"});
  ASSERT_EQ(file.exit_code, 0) << file.err;
  EXPECT_EQ(file.out, "30 Records listed to list.pdf\n");
  EXPECT_EQ(BodyOfOnePage("list.pdf"), LinesOf(Fixture("line_by_name.lst")));
  ToolResult out = RunFolixdb({"list", "CLIENTS", "--pdf"});
  ASSERT_EQ(out.exit_code, 0) << out.err;
  ASSERT_EQ(out.out.substr(0, 5), "%PDF-");
  h_.PutFile("stdout.pdf", out.out);
  EXPECT_EQ(BodyOfOnePage("stdout.pdf"), LinesOf(Fixture("line_by_name.lst")));
  // A name ending in .PDF in capitals is a PDF too.
  ASSERT_EQ(RunFolixdb({"list", "CLIENTS", "-o", "NAMES.PDF"}).exit_code, 0);
  EXPECT_EQ(h_.FileBytes("NAMES.PDF").substr(0, 5), "%PDF-");
}

TEST_F(FolixdbPdf, LabelsOnLetterPaperGoOnto5160) {
  SetEnv("FOLIX_PAPER", "letter");
  ToolResult run = RunFolixdb({"list", "CLIENTS", "--format", "label2", "-o", "labels.pdf"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(PdfInfo("labels.pdf", "Pages"), "1");  // 30 labels a sheet
  EXPECT_EQ(PdfInfo("labels.pdf", "Page size").substr(0, 9), "612 x 792");
  EXPECT_EQ(PdfInfo("labels.pdf", "Title"), "FOLIX labels");
  EXPECT_NE(PdfText("labels.pdf").find("Attn: Pat Lee"), std::string::npos);
}

TEST_F(FolixdbPdf, APdfIsNeverAppendedTo) {
  h_.PutFile("list.pdf", "kept");
  h_.PutFile("OUT.LST", "kept");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", "CLIENTS", "-o", "list.pdf", "--append"},
        std::vector<std::string>{"list", "CLIENTS", "--pdf", "-o", "OUT.LST", "--append"}}) {
    ToolResult run = RunFolixdb(args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("a PDF cannot be appended to"), std::string::npos) << run.err;
  }
  EXPECT_EQ(h_.FileBytes("list.pdf"), "kept");
  EXPECT_EQ(h_.FileBytes("OUT.LST"), "kept");
}

// The PDF libraries (cairo, fontconfig and the dozen they bring) cost every
// start a few milliseconds to load: they are loaded by the run that makes a
// PDF, and by no other; the terminal's (ncurses) by none, folixdb drawing
// no screen. The dynamic loader says what it loads (LD_DEBUG).
TEST_F(FolixdbPdf, OnlyARunThatMakesAPdfLoadsItsLibraries) {
  const std::string folixdb = std::string(FOLIX_BUILD_DIR) + "/folixdb";
  struct Case {
    std::vector<std::string> args;
    bool loads;
  };
  const Case cases[] = {
      {{"list", "CLIENTS", "-o", "list.txt"}, false},
      {{"export", "CLIENTS"}, false},
      {{"find", "CLIENTS", "a*"}, false},
      {{"list", "CLIENTS", "-o", "list.pdf"}, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"LD_DEBUG=files", folixdb};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult run = RunProgram("/usr/bin/env", args);
    ASSERT_EQ(run.exit_code, 0) << c.args[0] << ": " << run.err.substr(0, 2000);
    EXPECT_EQ(run.err.find("libcairo.so") != std::string::npos, c.loads) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.err.find("libfontconfig.so") != std::string::npos, c.loads) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(run.err.find("libncurses"), std::string::npos) << c.args[0] << " " << c.args.back();
  }
}

}  // namespace
}  // namespace folix

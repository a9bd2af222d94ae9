// Settings files and database files that are damaged, hostile or not files
// at all, met by the whole program at start-up and on opening a database:
// the program falls back to its defaults or refuses the file, and always
// reaches its menus and ends in order. The sanitizers watch every run; a
// run that hangs (a FIFO where a file is expected) is ended by the guard
// and fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "screen/colors.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "support/client_fixture.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/present_log.h"
#include "utility/defaults.h"

namespace folix {
namespace {

// Runs `body` in a child process and returns its exit status; -1 when it
// crashed or did not end within `seconds` (the guard's alarm). Only for
// cases where a hang is the fault looked for.
int InChild(const std::function<int()>& body, unsigned seconds = 20) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Browses, deletes and adds, then Esc and Y until the program has ended
// wherever it was taken.
std::string WorkKeys() {
  std::string keys = "4N<Ctrl-Home><PgDn><End><PgUp>DY<Esc>1Fuzz<F1><Esc>";
  for (int i = 0; i < 6; ++i) keys += "<Esc>y";
  return keys;
}

// Starts the program on database SHOP (three clients) with `file` replaced
// by `bytes`, works on it and ends; 0 when it ended in order.
int RunWithFile(const std::string& file, const std::string& bytes, const std::string& keys) {
  Headless h;
  MakeDatabase("SHOP", 3);
  h.PutFile(file, bytes);
  h.Keys(keys);
  int code = h.RunMain(FolixMain, {"SHOP"});
  return h.Exited() ? code : 99;
}

// A well-formed file of each kind, to cut and spoil.
std::string GoodColors() {
  std::string b(20, '\0');
  b[0] = static_cast<char>(0xB1);
  for (int i = 2; i < 20; i += 2) {
    b[i] = static_cast<char>(i % 16);
    b[i + 1] = static_cast<char>(i % 8);
  }
  return b;
}

std::string GoodDefaults() {
  std::string b(116, '\0');
  const std::string company = "ACME LTD";
  b[0] = static_cast<char>(company.size());
  b.replace(1, company.size(), company);
  b[46] = 4;
  b.replace(47, 4, "SHOP");
  b[107] = static_cast<char>(1500 & 0xFF);
  b[108] = static_cast<char>(1500 >> 8);
  b[109] = static_cast<char>(500 & 0xFF);
  b[110] = static_cast<char>(500 >> 8);
  return b;
}

std::string GoodPositions() {
  std::string b;
  for (int i = 0; i < 24; ++i) b += std::string{static_cast<char>(i + 1), static_cast<char>(i % 20 + 1)};
  return b;
}

std::string GoodTexts() {
  std::string t;
  for (int i = 0; i < 8; ++i) t += "Text " + std::to_string(i) + "\r\n";
  return t + "2\r\n";
}

struct SettingsFile {
  const char* name;
  std::string good;
};

std::vector<SettingsFile> AllSettingsFiles() {
  return {{"Colors.def", GoodColors()},
          {"Folix.def", GoodDefaults()},
          {"LstCFmt0.def", GoodPositions()},
          {"LstCtxt0.def", GoodTexts()}};
}

// Every settings file: empty, cut at every length, too long, all 0xFF,
// random bytes, each length byte of the defaults set past its capacity.
TEST(HostileFiles, DamagedSettingsFilesFallBackAndTheProgramRuns) {
  std::mt19937 rng(20261220);
  for (const SettingsFile& f : AllSettingsFiles()) {
    std::vector<std::string> variants;
    for (size_t n = 0; n <= f.good.size(); ++n) variants.push_back(f.good.substr(0, n));
    variants.push_back(f.good + f.good + std::string(5000, 'x'));
    variants.push_back(std::string(f.good.size(), '\xFF'));
    variants.push_back(std::string(f.good.size(), '\0'));
    for (int r = 0; r < 6; ++r) {
      std::string junk(f.good.size() + rng() % 64, '\0');
      for (char& c : junk) c = static_cast<char>(rng() % 256);
      variants.push_back(junk);
    }
    for (size_t i = 0; i < variants.size(); ++i) {
      SCOPED_TRACE(std::string(f.name) + " variant " + std::to_string(i));
      EXPECT_EQ(RunWithFile(f.name, variants[i], "<Esc>y<Esc>y"), 0);
    }
  }
}

TEST(HostileFiles, DefaultsWithLengthBytesPastTheirCapacity) {
  // The length bytes of company, database, the two reserved names, the
  // list file and the DOS command.
  for (size_t at : {0u, 46u, 55u, 64u, 73u, 86u}) {
    SCOPED_TRACE("length byte at " + std::to_string(at));
    std::string b = GoodDefaults();
    b[at] = '\xFF';
    for (size_t i = at + 1; i < 107; ++i) if (b[i] == '\0') b[i] = '\xDB';
    Headless h;
    MakeDatabase("SHOP", 2);
    h.PutFile("Folix.def", b);
    PresentLog log;
    log.AddKeys("<snap menu><Esc>y<Esc>y");
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(h.Exited());
    EXPECT_TRUE(log.Snap("menu").Contains("Main Menu for SHOP"));
  }
}

// Text lines of the list format that are very long, hold NULs, end in
// lone CRs or LFs, or are binary junk.
TEST(HostileFiles, ListTextsOfAnyShape) {
  const std::string cases[] = {
      std::string(200000, 'A'),
      "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\n3\n",
      "one\rtwo\rthree\rfour\rfive\rsix\rseven\reight\r3",
      std::string("a\0b\r\n", 5) + std::string(9, '\0') + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n999\r\n",
      "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n   \r\n",
      std::string(8, '\n') + std::string(70000, '7'),
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 20));
    EXPECT_EQ(RunWithFile("LstCtxt0.def", c, "<Esc>y<Esc>y"), 0);
  }
}

// A directory or a FIFO where a settings or database file is expected: the
// program neither hangs nor crashes, reaches its menus and ends.
TEST(HostileFiles, DirectoriesAndFifosInPlaceOfFiles) {
  const char* names[] = {"Colors.def", "Folix.def", "LstCFmt0.def", "LstCtxt0.def",
                         "SHOP.DBC",   "SHOP.IXR",  "SHOP.IXD",     "SHOP.IXN"};
  for (const char* name : names) {
    for (bool fifo : {false, true}) {
      SCOPED_TRACE(std::string(name) + (fifo ? " as a FIFO" : " as a directory"));
      int code = InChild([&] {
        Headless h;
        MakeDatabase("SHOP", 2);
        unlink(name);
        int made = fifo ? mkfifo(name, 0644) : mkdir(name, 0755);
        if (made != 0) return 98;
        h.Keys("<Esc>y<Esc>y<Esc>y<Esc>y");
        int run = h.RunMain(FolixMain, {"SHOP"});
        // The directory or FIFO is never replaced by a file of its name.
        struct stat st;
        if (stat(name, &st) != 0 || (fifo ? !S_ISFIFO(st.st_mode) : !S_ISDIR(st.st_mode))) return 97;
        return h.Exited() ? run : 99;
      });
      EXPECT_EQ(code, 0);
    }
  }
}

// Saving the defaults or the colours where a FIFO or a directory has their
// name: refused at once, the FIFO or directory left as it was.
TEST(HostileFiles, SettingsAreNeverSavedIntoAFifoOrADirectory) {
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "directory");
    int code = InChild([&] {
      Headless h;
      for (const char* name : {"Folix.def", "Colors.def"}) {
        if ((fifo ? mkfifo(name, 0644) : mkdir(name, 0755)) != 0) return 98;
      }
      if (WriteDefaultsFile()) return 97;
      WriteColorsFile();
      struct stat st;
      for (const char* name : {"Folix.def", "Colors.def"}) {
        if (stat(name, &st) != 0 || (fifo ? !S_ISFIFO(st.st_mode) : !S_ISDIR(st.st_mode))) return 96;
      }
      return 0;
    });
    EXPECT_EQ(code, 0);
  }
}

// Writes the four bytes of `v` into `bytes` at `at`.
void PutI32(std::string* bytes, size_t at, int32_t v) { std::memcpy(bytes->data() + at, &v, 4); }
void PutU16(std::string* bytes, size_t at, uint16_t v) { std::memcpy(bytes->data() + at, &v, 2); }

// Data file headers that lie: another record size, absurd counts, a free
// chain head far past the end, a root page nowhere; and files of zero
// length or shorter than a header.
TEST(HostileFiles, DataFileHeadersThatLie) {
  struct Case {
    const char* what;
    std::function<void(std::string*)> spoil;
    bool opens = true;  // the program repairs it and leaves a sound database
  };
  const Case cases[] = {
      {"zero length", [](std::string* b) { b->clear(); }, false},
      {"shorter than the header", [](std::string* b) { b->resize(10); }, false},
      {"only the header record", [](std::string* b) { b->resize(529); }},
      {"record size 273", [](std::string* b) { PutU16(b, 12, 273); }, false},
      {"record size 0", [](std::string* b) { PutU16(b, 12, 0); }, false},
      {"record size 65535", [](std::string* b) { PutU16(b, 12, 65535); }, false},
      {"free head far past the end", [](std::string* b) { PutI32(b, 0, 0x7FFFFFF0); PutI32(b, 4, 3); }},
      {"free head negative", [](std::string* b) { PutI32(b, 0, -7); PutI32(b, 4, 1); }},
      {"free count absurd", [](std::string* b) { PutI32(b, 4, 0x7FFFFFFF); }},
      {"free count negative", [](std::string* b) { PutI32(b, 0, 2); PutI32(b, 4, -5); }},
      {"free head on itself", [](std::string* b) { PutI32(b, 0, 0); PutI32(b, 4, 1); }},
      // The cut record's bytes are left where they lie; the check names them.
      {"a cut last record", [](std::string* b) { b->resize(b->size() - 100); }, false},
      {"the header all 0xFF", [](std::string* b) { std::memset(b->data(), 0xFF, 529); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Headless h;
    MakeDatabase("SHOP", 3);
    std::string bytes = h.FileBytes("SHOP.DBC");
    c.spoil(&bytes);
    h.PutFile("SHOP.DBC", bytes);
    h.Keys(WorkKeys());
    EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
    EXPECT_TRUE(h.Exited());
    // Whatever the program left can be checked by the tool without a crash.
    ToolResult check = RunFolixdb({"check", "SHOP"});
    EXPECT_GE(check.exit_code, 0) << check.err;
    if (c.opens) {
      EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
    }
  }
}

// Index headers of another page size or cut short: refused and rebuilt.
TEST(HostileFiles, IndexHeadersOfTheWrongPageSize) {
  for (const char* file : {"SHOP.IXR", "SHOP.IXD", "SHOP.IXN"}) {
    for (uint16_t page : {uint16_t{0}, uint16_t{1}, uint16_t{593}, uint16_t{2000}, uint16_t{65535}}) {
      SCOPED_TRACE(std::string(file) + " page " + std::to_string(page));
      Headless h;
      MakeDatabase("SHOP", 3);
      std::string bytes = h.FileBytes(file);
      ASSERT_GE(bytes.size(), 14u);
      PutU16(&bytes, 12, page);
      h.PutFile(file, bytes);
      h.Keys(WorkKeys());
      EXPECT_EQ(h.RunMain(FolixMain, {"SHOP"}), 0);
      EXPECT_TRUE(h.Exited());
      EXPECT_TRUE(CheckPasses("SHOP"));
    }
  }
}

// CLIENTS.DBC and clients.dbc side by side, and names with odd bytes: the
// file list shows them, and one of them is opened and worked on.
TEST(HostileFiles, NamesDifferingInCaseAndOddBytes) {
  Headless h;
  MakeDatabase("CLIENTS", 2);
  MakeDatabase("clients", 1);
  h.PutFile("\xFF\x01odd\x7F.DBC", std::string(529, '\0'));
  h.PutFile(std::string(300, 'L').substr(0, 200) + ".dbc", "");
  h.PutFile("new\nline.DBC", "junk");
  h.PutFile("X.DBI", "");
  h.PutFile("Y.DBT", std::string(62, 'y'));
  PresentLog log;
  log.AddKeys("U<snap list><End><Enter><Esc><Home><Enter><snap menu>" + WorkKeys());
  EXPECT_EQ(h.RunMain(FolixMain), 0);
  EXPECT_TRUE(h.Exited());
  EXPECT_TRUE(log.Snap("list").Contains("CLIENTS"));
}

// A database file shorter than its header counts no clients in the file
// list, not minus one; choosing it is refused and the list offered again.
TEST(HostileFiles, AnEmptyDataFileInTheListCountsNoClients) {
  Headless h;
  MakeDatabase("SHOP", 2);
  h.PutFile("EMPTY.DBC", "");
  h.PutFile("HALF.DBC", std::string(300, '\0'));
  PresentLog log;
  log.AddKeys("U<snap list><Enter><snap again><Esc>Q");
  EXPECT_EQ(h.RunMain(FolixMain), 0);
  const ScreenImage& list = log.Snap("list");
  EXPECT_TRUE(list.Contains("EMPTY        0")) << list.Text();
  EXPECT_TRUE(list.Contains("HALF         0")) << list.Text();
  EXPECT_TRUE(list.Contains("SHOP         2")) << list.Text();
  EXPECT_FALSE(list.Contains("-1"));
  EXPECT_TRUE(log.Snap("again").Contains("EMPTY"));
}

// Odd database names on the command line: refused or cut to a plain name,
// never a crash, never a file outside the working directory.
TEST(HostileFiles, OddDatabaseNamesOnTheCommandLine) {
  const std::string names[] = {"", ".", "..", "../../SHOP", ".DBC", std::string(300, 'N'),
                               "new\nline", "\xFF\x01\x7F", "a b c", "*.*", "SHOP.DBC.DBC"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.substr(0, 20));
    Headless h;
    MakeDatabase("SHOP", 1);
    h.Keys("<Esc>y<Esc>y<Esc>y<Esc>y");
    EXPECT_EQ(h.RunMain(FolixMain, {name}), 0);
    EXPECT_TRUE(h.Exited());
    struct stat st;
    EXPECT_NE(stat("../SHOP.DBC", &st), 0);
  }
}

}  // namespace
}  // namespace folix

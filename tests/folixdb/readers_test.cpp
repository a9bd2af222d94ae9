// Readers never wait, never write and never need room: export, list, find
// and check run beside FOLIX holding the database open, and on a full or a
// read-only disk. Where the indexes are not known to be sound they take the
// clients from the data file, in the order a rebuild would give, and say so;
// the lists they give then are byte for byte those of the sound database.
#include <errno.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folixdb/folixdb_run.h"
#include "shell/folix_main.h"
#include "shell/database.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

constexpr char kBeside[] = "open for writing by another program";
constexpr char kStale[] = "not closed properly";

// `count` clients with names in no order, RefNos 1 up.
std::string Clients(int count) {
  std::string csv = "Name,RefNo,EntryDate\r\n";
  for (int i = 1; i <= count; ++i) {
    const int shuffled = (i * 37) % 101;
    csv += "Client " + std::to_string(shuffled) + (i % 7 == 0 ? " Smith" : "") + "," +
           std::to_string(i) + ",2024" + (i % 2 ? "0315" : "1102") + "\r\n";
  }
  return csv;
}

int Rows(const std::string& csv) {
  return static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1;
}

// The reading commands a test runs, each with the exit code it must give.
struct Reader {
  std::vector<std::string> args;
  int code;
};

std::vector<Reader> Readers(const std::string& base) {
  return {
      {{"export", base, "--order", "name"}, 0},
      {{"export", base, "--order", "date", "--format", "json"}, 0},
      {{"list", base, "--sort", "name"}, 0},
      {{"list", base, "--sort", "refno", "--refno", "20..", "--format", "label1"}, 0},
      {{"find", base, "*smith"}, 0},
  };
}

// The rows of an export after its header, as lines.
std::vector<std::string> RowsOf(const std::string& csv) {
  std::vector<std::string> rows;
  size_t at = csv.find('\n') + 1;
  while (at < csv.size()) {
    const size_t end = csv.find('\n', at);
    rows.push_back(csv.substr(at, end - at + 1));
    at = end + 1;
  }
  return rows;
}

// A reader walks an index in windows of records taken from the data file:
// over many windows every client comes once, in the index's order (equal
// name keys by record number), as the clients in record order sorted so.
TEST(Readers, AWalkOverManyWindowsGivesEveryClientInTheIndexOrder) {
  ScopedTempDir dir;
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"}, Clients(1300)).code, 0);
  const ToolRun by_record = RunFolixdb({"export", "SHOP", "--order", "record"});
  ASSERT_EQ(by_record.code, 0) << by_record.err;
  std::vector<std::string> rows = RowsOf(by_record.out);
  ASSERT_EQ(rows.size(), 1300u);
  const auto name_key = [](const std::string& row) {
    std::string key = row.substr(0, std::min<size_t>(8, row.find(',')));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
  };
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const std::string& a, const std::string& b) { return name_key(a) < name_key(b); });
  const ToolRun by_name = RunFolixdb({"export", "SHOP", "--order", "name"});
  ASSERT_EQ(by_name.code, 0) << by_name.err;
  EXPECT_EQ(by_name.err, "");
  EXPECT_TRUE(RowsOf(by_name.out) == rows);
  const ToolRun by_refno = RunFolixdb({"export", "SHOP", "--order", "refno"});
  ASSERT_EQ(by_refno.code, 0) << by_refno.err;
  EXPECT_TRUE(RowsOf(by_refno.out) == RowsOf(by_record.out));  // imported in RefNo order
  const ToolRun list = RunFolixdb({"list", "SHOP", "--sort", "name"});
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 1300);
  // find walks the data file in record order: every seventh client (RefNo
  // 7, 14, ... 1295) once, in record order.
  const ToolRun find = RunFolixdb({"find", "SHOP", "*smith"});
  ASSERT_EQ(find.code, 0) << find.err;
  std::vector<int> found;
  for (size_t at = find.out.find("RefNo"); at != std::string::npos; at = find.out.find("RefNo", at + 1)) {
    found.push_back(std::stoi(find.out.substr(at + 5, 7)));
  }
  std::vector<int> expected;
  for (int ref = 7; ref <= 1300; ref += 7) expected.push_back(ref);
  EXPECT_EQ(found, expected);
}

TEST(Readers, BesideFolixHoldingTheDatabaseEveryClientIsRead) {
  Headless h;
  ASSERT_EQ(RunFolixdb({"import", "SHOP", "-"}, Clients(60)).code, 0);
  // FOLIX opens SHOP and adds two clients; it waits in the entry form with
  // the database open, their index pages in its memory.
  h.Keys("1Aaron First<F1>Zz Last<F1>");
  ASSERT_TRUE(h.RunUntilWaiting([] {
    char name[] = "folix", arg[] = "SHOP";
    char* argv[] = {name, arg, nullptr};
    FolixMain(2, argv);
  }));
  std::vector<ToolRun> beside;
  for (const Reader& r : Readers("SHOP")) {
    SCOPED_TRACE(r.args[0] + " " + r.args[2]);
    beside.push_back(RunFolixdb(r.args));
    EXPECT_EQ(beside.back().code, r.code) << beside.back().err;
    if (r.args[0] != "find") {
      EXPECT_NE(beside.back().err.find(kBeside), std::string::npos) << beside.back().err;
    }
  }
  const std::string& by_name = beside[0].out;
  EXPECT_EQ(Rows(by_name), 62);
  EXPECT_LT(by_name.find("Aaron First,61"), by_name.find("Client 1,"));
  EXPECT_NE(by_name.find("Zz Last,62"), std::string::npos);
  EXPECT_GT(by_name.find("Zz Last,62"), by_name.rfind("Client "));
  ToolRun check = RunFolixdb({"check", "SHOP"});
  EXPECT_EQ(check.code, 0) << check.err;
  EXPECT_NE(check.out.find("62 clients in use"), std::string::npos) << check.out;
  EXPECT_NE(check.err.find(kBeside), std::string::npos) << check.err;

  // FOLIX closes in order: the same commands now walk its indexes, and say
  // nothing, with the same bytes.
  h.Run([] { CloseDatabase(); });
  const std::vector<Reader> readers = Readers("SHOP");
  for (size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(readers[i].args[0] + " " + readers[i].args[2]);
    const ToolRun after = RunFolixdb(readers[i].args);
    EXPECT_EQ(after.code, readers[i].code);
    EXPECT_EQ(after.err, "");
    EXPECT_EQ(after.out, beside[i].out);
  }
}

// A small file system of its own in the folder "disk", unmounted at the
// end. The tool runs in it, its input and output kept outside.
class SmallDisk {
 public:
  SmallDisk() {
    mkdir("disk", 0755);
    mounted_ = mount("tmpfs", "disk", "tmpfs", 0, "size=320k") == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) umount("disk");
  }
  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }
  void ReadOnly() {
    EXPECT_EQ(mount("tmpfs", "disk", "tmpfs", MS_REMOUNT | MS_RDONLY, "size=320k"), 0)
        << std::strerror(errno);
  }
  static ToolRun Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunFolixdbWith("sh -c 'cd disk && exec \"$0\" \"$@\"' ", args, input);
  }

 private:
  bool mounted_ = false;
  std::string error_;
};

// Writes until the disk is full.
void FillDisk() {
  FILE* f = std::fopen("disk/filler", "wb");
  ASSERT_NE(f, nullptr);
  const std::string block(512, 'x');
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
  }
  std::fclose(f);
  EXPECT_NE(std::system("printf x >> disk/more 2>/dev/null"), 0) << "the disk is not full";
}

TEST(Readers, AStaleDatabaseIsReadOnAFullDiskAndASoundOneOnARead_onlyDisk) {
  ScopedTempDir dir;
  SmallDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs: " << disk.Error();
  ASSERT_EQ(disk.Run({"import", "SHOP", "-"}, Clients(150)).code, 0);
  // The name index of before the last 30 clients: stale, as a crash leaves it.
  const std::string old_index = ReadWholeFile("disk/SHOP.IXN");
  std::string more = "Name,RefNo\r\n";
  for (int i = 151; i <= 180; ++i) more += "Late " + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  ASSERT_EQ(disk.Run({"import", "SHOP", "-"}, more).code, 0);
  WriteWholeFile("disk/SHOP.IXN", old_index);
  FillDisk();

  std::vector<ToolRun> full;
  for (const Reader& r : Readers("SHOP")) {
    SCOPED_TRACE(r.args[0] + " " + r.args[2]);
    full.push_back(disk.Run(r.args));
    EXPECT_EQ(full.back().code, r.code) << full.back().err;
    if (r.args[0] != "find") {
      EXPECT_NE(full.back().err.find(kStale), std::string::npos) << full.back().err;
    }
  }
  EXPECT_EQ(Rows(full[0].out), 180);
  EXPECT_EQ(ReadWholeFile("disk/SHOP.IXN"), old_index);  // nothing repaired
  const ToolRun check = disk.Run({"check", "SHOP"});
  EXPECT_EQ(check.code, 1) << check.out;
  EXPECT_NE(check.out.find("SHOP.IXN: no key"), std::string::npos) << check.out;

  // With room again the next writer repairs; a read-only disk then reads
  // through the indexes, the same bytes as on the full disk.
  ASSERT_EQ(std::remove("disk/filler"), 0);
  std::remove("disk/more");
  ASSERT_EQ(disk.Run({"import", "SHOP", "-"}, "Name,RefNo\r\n").code, 0);
  disk.ReadOnly();
  const std::vector<Reader> readers = Readers("SHOP");
  for (size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(readers[i].args[0] + " " + readers[i].args[2]);
    const ToolRun ro = disk.Run(readers[i].args);
    EXPECT_EQ(ro.code, readers[i].code) << ro.err;
    EXPECT_EQ(ro.err, "");
    EXPECT_EQ(ro.out, full[i].out);
  }
  EXPECT_EQ(disk.Run({"check", "SHOP"}).code, 0);
}

}  // namespace
}  // namespace folix::testing

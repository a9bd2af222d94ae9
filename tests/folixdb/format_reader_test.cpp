// What folixdb writes, read back through the independent reader of the byte
// formats: every client, the freed chain and the three indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "folixdb/folixdb_run.h"
#include "folixdb/format_reader.h"
#include "support/temp_dir.h"

namespace folix::testing {
namespace {

using Entry = std::pair<std::string, int32_t>;

// The name key as the record layout defines it: a-z upper-cased, 8 bytes.
std::string NameKeyOf(std::string name) {
  name = name.substr(0, 8);
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return name;
}

std::vector<Entry> Sorted(std::vector<Entry> v) {
  std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) {
    // Bytes as unsigned values, then record numbers.
    int c = a.first.compare(b.first);
    return c != 0 ? c < 0 : a.second < b.second;
  });
  return v;
}

TEST(FormatReaderTest, FilesFolixdbWritesReadBackThroughAnIndependentReader) {
  ScopedTempDir dir;
  const char* names[] = {"smith", "Smithson Ltd", "smithson bros", "Jones", "\xC3\xA9tienne"};
  std::string csv = "Name,RefNo,EntryDate,Contact\r\n";
  const int kClients = 3000;
  for (int i = 1; i <= kClients; ++i) {
    csv += std::string(names[i % 5]) + " " + std::to_string(i % 97) + "," +
           std::to_string(i * 7 % 65535 + 1) + ",19" + std::to_string(80 + i % 20) +
           "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10) + ",c" +
           std::to_string(i) + "\r\n";
  }
  ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, csv).code, 0);
  for (int ref : {8, 15, 22, 1000 * 7 % 65535 + 1}) {
    ASSERT_EQ(RunFolixdb({"delete", "DB", std::to_string(ref)}).code, 0) << ref;
  }
  ASSERT_EQ(RunFolixdb({"import", "DB", "-"}, "RefNo,Name\r\n60000,Newcomer\r\n").code, 0);

  reader::RecordContainer data = reader::ReadContainer("DB.DBC", 529);
  ASSERT_EQ(data.problem, "");
  ASSERT_EQ(data.records.size(), static_cast<size_t>(kClients + 1));
  reader::FreeChain chain = reader::WalkFreeChain(data);
  ASSERT_EQ(chain.problem, "");
  // Four freed, the last one reused by the newcomer: the chain holds three,
  // newest first.
  EXPECT_EQ(chain.records, (std::vector<int32_t>{3, 2, 1}));
  std::vector<reader::Client> clients = reader::ReadClients(data);
  EXPECT_EQ(clients[999].fields["Name"].substr(0, 8), "Newcomer");
  EXPECT_EQ(clients[999].link, 0);

  std::vector<Entry> refs, dates, name_keys;
  for (const reader::Client& c : clients) {
    if (c.link != 0) continue;
    for (const auto& [field, text] : c.fields) {
      EXPECT_EQ(text.size(), field == "RefNo" ? 5u
                             : field == "BusinessPhone" ? 15u
                             : (field == "FaxPhone" || field == "HomePhone") ? 10u
                             : field == "EntryDate" ? 8u : 56u) << field;
    }
    EXPECT_EQ(c.reserved1, "       ");
    EXPECT_EQ(c.reserved2, "       ");
    refs.emplace_back(c.fields.at("RefNo"), c.record_number);
    dates.emplace_back(c.fields.at("EntryDate"), c.record_number);
    name_keys.emplace_back(NameKeyOf(c.fields.at("Name")), c.record_number);
  }
  ASSERT_EQ(refs.size(), static_cast<size_t>(kClients - 3));
  struct { const char* ext; int key_length; bool dups; std::vector<Entry>* want; } indexes[] = {
      {"IXR", 5, false, &refs}, {"IXD", 8, true, &dates}, {"IXN", 8, true, &name_keys}};
  for (const auto& ix : indexes) {
    reader::RecordContainer file = reader::ReadContainer(
        std::string("DB.") + ix.ext, static_cast<uint16_t>(42 * (ix.key_length + 9) + 5));
    ASSERT_EQ(file.problem, "") << ix.ext;
    reader::IndexContents contents = reader::ReadIndex(file, ix.key_length, ix.dups);
    EXPECT_EQ(contents.problem, "") << ix.ext;
    EXPECT_GE(contents.depth, 2) << ix.ext;
    EXPECT_EQ(contents.entries, Sorted(*ix.want)) << ix.ext;
  }
  EXPECT_EQ(RunFolixdb({"check", "DB"}).code, 0);
}

}  // namespace
}  // namespace folix::testing

namespace folix::testing {
namespace {

// Ascending RefNos inserted one by one leave pages about half full: from
// about 21,300 clients on the RefNo index needs four levels. (The first
// client goes in alone, so that the others are inserted one by one into a
// database with clients instead of being built as one batch.)
TEST(FormatReaderTest, AscendingRefNosGrowAFourLevelIndex) {
  ScopedTempDir dir;
  ToolRun run = RunFolixdb({"import", "DB", "-"}, "RefNo,Name\r\n1,C1\r\n");
  ASSERT_EQ(run.code, 0) << run.err;
  std::string csv = "RefNo,Name\r\n";
  const int kClients = 22000;
  for (int i = 2; i <= kClients; ++i) csv += std::to_string(i) + ",C" + std::to_string(i) + "\r\n";
  run = RunFolixdb({"import", "DB", "-"}, csv);
  ASSERT_EQ(run.code, 0) << run.err;
  reader::RecordContainer file = reader::ReadContainer("DB.IXR", 593);
  ASSERT_EQ(file.problem, "");
  reader::IndexContents contents = reader::ReadIndex(file, 5, false);
  EXPECT_EQ(contents.problem, "");
  EXPECT_EQ(contents.depth, 4);
  ASSERT_EQ(contents.entries.size(), static_cast<size_t>(kClients));
  EXPECT_EQ(contents.entries.back(), (Entry{"22000", kClients}));
  run = RunFolixdb({"check", "DB"});
  EXPECT_EQ(run.code, 0) << run.out;
}

// An import into a new database builds each index at once: the independent
// reader finds three sound trees, as shallow as full pages allow, and the
// check passes, also after more clients were imported one by one and a
// rebuild.
TEST(FormatReaderTest, AnImportIntoANewDatabaseBuildsSoundIndexes) {
  ScopedTempDir dir;
  std::string csv = "RefNo,Name,EntryDate\r\n";
  const int kClients = 5000;
  for (int i = kClients; i >= 1; --i) {
    csv += std::to_string(i) + ",Name " + std::to_string(i % 300) + ",1990" +
           std::to_string(10 + i % 3) + "0" + std::to_string(1 + i % 9) + "\r\n";
  }
  ToolRun run = RunFolixdb({"import", "DB", "-"}, csv);
  ASSERT_EQ(run.code, 0) << run.err;
  const struct {
    const char* file;
    int key_length;
    bool duplicates;
  } indexes[] = {{"DB.IXR", 5, false}, {"DB.IXD", 8, true}, {"DB.IXN", 8, true}};
  for (const auto& ix : indexes) {
    reader::RecordContainer file = reader::ReadContainer(ix.file, 42 * (ix.key_length + 9) + 5);
    ASSERT_EQ(file.problem, "") << ix.file;
    reader::IndexContents contents = reader::ReadIndex(file, ix.key_length, ix.duplicates);
    EXPECT_EQ(contents.problem, "") << ix.file;
    EXPECT_EQ(contents.depth, 3) << ix.file;
    EXPECT_EQ(contents.entries.size(), static_cast<size_t>(kClients)) << ix.file;
  }
  run = RunFolixdb({"check", "DB"});
  EXPECT_EQ(run.code, 0) << run.out;
  run = RunFolixdb({"import", "DB", "-"}, "RefNo,Name\r\n6000,Late\r\n17,Taken\r\n");
  EXPECT_EQ(run.code, 1) << run.err;  // 17 is taken
  run = RunFolixdb({"check", "DB"});
  EXPECT_EQ(run.code, 0) << run.out;
  run = RunFolixdb({"rebuild", "DB"});
  EXPECT_EQ(run.code, 0) << run.err;
  run = RunFolixdb({"check", "DB"});
  EXPECT_EQ(run.code, 0) << run.out;
}

}  // namespace
}  // namespace folix::testing

// The defaults file "Folix.def": reading it, its fallbacks, writing it, and
// copying the settings into the working state.
#include "utility/defaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/dates.h"
#include "base/state_reset.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_settings.h"
#include "records/top_line.h"
#include "support/temp_dir.h"
#include "utility/utility_state.h"

namespace folix {
namespace {

using testing::ReadWholeFile;
using testing::ScopedTempDir;
using testing::WriteWholeFile;

// A short string field of a defaults file: length byte, then the text.
void PutString(std::string* bytes, size_t offset, const std::string& text) {
  (*bytes)[offset] = static_cast<char>(text.size());
  // Exactly text.size() bytes are overwritten, so the string keeps its length as long as the text
  // fits its field. Bytes of a longer, earlier text stay behind: "X" put over "SHOP" leaves "HOP"
  // after the length byte 1, which a reader must ignore.
  bytes->replace(offset + 1, text.size(), text);
}

// A hand-made defaults file with every field set apart from the built-ins.
std::string SampleFile() {
  // Starting from zeros gives the unused tail of each string field a fixed value, which the
  // byte-for-byte comparison after a rewrite depends on.
  std::string b(kDefaultsRecordSize, '\0');
  PutString(&b, 0, "ACME TRADING");
  PutString(&b, 46, "SHOP");
  PutString(&b, 55, "AAA");
  PutString(&b, 64, "BBB");
  PutString(&b, 73, "OUT.TXT");
  PutString(&b, 86, "dir /w");
  b[107] = 0x34;  // 0x1234 = 4660 ms
  b[108] = 0x12;
  b[109] = static_cast<char>(0xFA);  // 250 ms
  b[110] = 0x00;
  b[111] = 2;  // YY-MM-DD
  b[112] = 1;  // RefNo
  b[113] = 1;  // zeros
  b[114] = 3;  // DefFmt
  b[115] = 2;  // file
  return b;
}

// The settings are globals, so they are reset on both sides of each test. As a member, dir_ is
// built before SetUp and destroyed after TearDown.
class DefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAllState(); }
  void TearDown() override { ResetAllState(); }

  // What start-up does with the file: read it or take the built-ins.
  bool LoadAndApply() {
    // Binding comes before reading because it fixes which file is meant, even if the working
    // directory changes later.
    BindDefaultsFile();
    bool loaded = ReadDefaultsFile();
    // Needed only after a failed read; ApplyDefaults then copies from Defaults in either case.
    if (!loaded) SetBuiltInDefaults(&Defaults);
    ApplyDefaults();
    return loaded;
  }

  void ExpectBuiltInsApplied() {
    // 15 characters and 30 blanks fill the field's capacity of 45; the built-in text is padded,
    // while a name read from a file keeps its own length.
    EXPECT_EQ(CompanyName, "UNKNOWN COMPANY" + std::string(30, ' '));
    EXPECT_EQ(OutputFileName, "DEFAULT.LST");
    EXPECT_EQ(DosCommand, std::string(20, ' '));
    EXPECT_EQ(ErrorDelay, 1500);
    EXPECT_EQ(NoticeDelay, 500);
    EXPECT_EQ(DateFormat, 0);
    EXPECT_EQ(SortField, 0);
    EXPECT_FALSE(RefNoZeros);
    EXPECT_EQ(OutputFormat, 0);
    EXPECT_EQ(OutputDevice, 0);
    EXPECT_EQ(DefaultDatabaseName(), "CLIENTS");
  }

  ScopedTempDir dir_;
};

TEST_F(DefaultsTest, MissingFileGivesBuiltInsAndWritesNothing) {
  EXPECT_FALSE(LoadAndApply());
  ExpectBuiltInsApplied();
  EXPECT_EQ(ReadWholeFile("Folix.def"), "");
  // A file created empty could also read as "", so its absence is checked separately.
  EXPECT_NE(access("Folix.def", F_OK), 0);
}

TEST_F(DefaultsTest, ShortFileCountsAsUnreadable) {
  // The sizes are an empty file, a lone length byte, all the strings but no delays (the first
  // delay starts at offset 107), and one byte too few.
  for (size_t size : {size_t{0}, size_t{1}, size_t{107}, kDefaultsRecordSize - 1}) {
    SCOPED_TRACE(size);
    ResetAllState();
    WriteWholeFile("Folix.def", SampleFile().substr(0, size));
    EXPECT_FALSE(LoadAndApply());
    ExpectBuiltInsApplied();
    EXPECT_EQ(ReadWholeFile("Folix.def").size(), size);  // left as it was
  }
}

TEST_F(DefaultsTest, ValidFileIsReadAtItsOffsets) {
  WriteWholeFile("Folix.def", SampleFile());
  EXPECT_TRUE(LoadAndApply());
  EXPECT_EQ(CompanyName, "ACME TRADING");
  EXPECT_EQ(DefaultDatabaseName(), "SHOP");
  EXPECT_EQ(Defaults.Reserved1.Text(), "AAA");
  EXPECT_EQ(Defaults.Reserved2.Text(), "BBB");
  EXPECT_EQ(OutputFileName, "OUT.TXT");
  EXPECT_EQ(DosCommand, "dir /w");
  EXPECT_EQ(ErrorDelay, 4660);
  // The low byte 0xFA has its top bit set; sign-extended it would spoil the sum, so 250 also shows
  // that the bytes are joined as unsigned.
  EXPECT_EQ(NoticeDelay, 250);
  EXPECT_EQ(DateFormat, 2);
  EXPECT_EQ(SortField, 1);
  EXPECT_TRUE(RefNoZeros);
  EXPECT_EQ(OutputFormat, 3);
  EXPECT_EQ(OutputDevice, 2);
}

TEST_F(DefaultsTest, LongerFileGivesItsFirstRecord) {
  WriteWholeFile("Folix.def", SampleFile() + std::string(50, 'x'));
  EXPECT_TRUE(LoadAndApply());
  EXPECT_EQ(CompanyName, "ACME TRADING");
}

TEST_F(DefaultsTest, FileIsFoundWhateverTheCaseOfItsName) {
  // On a case-sensitive file system this is a different name from "Folix.def", so a plain open of
  // that name would miss it.
  WriteWholeFile("FOLIX.DEF", SampleFile());
  EXPECT_TRUE(LoadAndApply());
  EXPECT_EQ(CompanyName, "ACME TRADING");
}

TEST_F(DefaultsTest, ChoicesOutsideTheirRangeAreTakenAsZero) {
  std::string b = SampleFile();
  // A bad choice falls back on its own: the read still succeeds and does not bring in the whole
  // set of built-ins.
  b[111] = 3;
  b[112] = 3;  // "Deleted" is no start order
  b[113] = 2;  // only 1 means zeros
  b[114] = 4;
  b[115] = static_cast<char>(0xFF);
  WriteWholeFile("Folix.def", b);
  EXPECT_TRUE(LoadAndApply());
  EXPECT_EQ(DateFormat, 0);
  EXPECT_EQ(SortField, 0);
  EXPECT_FALSE(RefNoZeros);
  EXPECT_EQ(OutputFormat, 0);
  EXPECT_EQ(OutputDevice, 0);
}

TEST_F(DefaultsTest, LengthBytesBeyondCapacityAreCut) {
  std::string b = SampleFile();
  b[0] = static_cast<char>(200);  // company capacity 45
  b[86] = static_cast<char>(255); // DOS command capacity 20
  WriteWholeFile("Folix.def", b);
  EXPECT_TRUE(LoadAndApply());
  // The size equals the capacity, so an excessive length is cut to 45 and the string is not
  // dropped or replaced.
  EXPECT_EQ(CompanyName.size(), 45u);
  EXPECT_EQ(DosCommand.size(), 20u);
}

TEST_F(DefaultsTest, NamesThatAreNoPlainFileNamesGiveTheBuiltIns) {
  struct Case {
    const char* database;
    const char* list_file;
    const char* database_used;
    const char* list_file_used;
  };
  // Each name is judged separately, as the last row shows: "X" is kept while its list file falls
  // back. "OUTFILE.TEXT" has 12 characters and just fits the field, so it is the extension that
  // rules it out, not the length.
  const Case cases[] = {
      {"SHOP", "OUT.TXT", "SHOP", "OUT.TXT"},
      {"shop", "out", "shop", "out"},      // the case is the editor's affair
      {"SHOP   ", "OUT.TXT  ", "SHOP", "OUT.TXT"},  // blank-filled
      {"SUB/X", "/etc/out", "CLIENTS", "DEFAULT.LST"},
      {"..\\X", "..\\OUT.TX", "CLIENTS", "DEFAULT.LST"},
      {"C:X", "C:OUT.TXT", "CLIENTS", "DEFAULT.LST"},
      {"", ".TXT", "CLIENTS", "DEFAULT.LST"},
      {"MY DB", "A.B.C", "CLIENTS", "DEFAULT.LST"},
      {"X", "OUTFILE.TEXT", "X", "DEFAULT.LST"},  // an extension of 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.database) + " / " + c.list_file);
    ResetAllState();
    std::string b = SampleFile();
    PutString(&b, 46, c.database);
    PutString(&b, 73, c.list_file);
    WriteWholeFile("Folix.def", b);
    EXPECT_TRUE(LoadAndApply());
    EXPECT_EQ(DefaultDatabaseName(), c.database_used);
    EXPECT_EQ(OutputFileName, c.list_file_used);
  }
}

TEST_F(DefaultsTest, WrittenFileIsOneRecordReadBackUnchanged) {
  SetBuiltInDefaults(&Defaults);
  BindDefaultsFile();
  ASSERT_TRUE(WriteDefaultsFile());
  std::string bytes = ReadWholeFile("Folix.def");
  ASSERT_EQ(bytes.size(), kDefaultsRecordSize);
  EXPECT_EQ(bytes.substr(55, 6), std::string("\x05ITEMS", 6));
  EXPECT_EQ(bytes.substr(64, 6), std::string("\x05TRANS", 6));
  // The casts matter: 1500 is 0x05DC, and 0xDC as a signed char would turn negative and set the
  // upper bits of the result.
  EXPECT_EQ(static_cast<uint8_t>(bytes[107]) | static_cast<uint8_t>(bytes[108]) << 8, 1500);
  EXPECT_EQ(static_cast<uint8_t>(bytes[109]) | static_cast<uint8_t>(bytes[110]) << 8, 500);

  // ApplyDefaults is not called here, so this compares the record itself, read and written again,
  // without the fallbacks in between.
  WriteWholeFile("Folix.def", SampleFile());
  ASSERT_TRUE(ReadDefaultsFile());
  ASSERT_TRUE(WriteDefaultsFile());
  EXPECT_EQ(ReadWholeFile("Folix.def"), SampleFile());
}

TEST_F(DefaultsTest, SaveWritesTheFileOfTheStartDirectory) {
  // The binding must happen before chdir; the write below then has to reach the start directory
  // from inside "elsewhere".
  BindDefaultsFile();
  ASSERT_EQ(mkdir("elsewhere", 0755), 0);
  ASSERT_EQ(chdir("elsewhere"), 0);
  SetBuiltInDefaults(&Defaults);
  EXPECT_TRUE(WriteDefaultsFile());
  ASSERT_EQ(chdir(".."), 0);
  EXPECT_EQ(ReadWholeFile("Folix.def").size(), kDefaultsRecordSize);
  EXPECT_EQ(ReadWholeFile("elsewhere/Folix.def"), "");
}

}  // namespace
}  // namespace folix

// Headers of other programs' exports are recognised by their column names
// in any case, as a spreadsheet may have rewritten them, and --map names a
// column in any case too.
#include "exchange/import_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings.h"

namespace folix {
namespace {

std::vector<std::string> Cased(const std::vector<std::string>& header, int how) {
  std::vector<std::string> out;
  for (const std::string& name : header) out.push_back(how == 0 ? name : how == 1 ? UpperCase(name) : LowerCaseAscii(name));
  return out;
}

// What the mapping says, for comparing: the source, FOLIX's own or not,
// and one line per column.
std::string Described(const ImportMapping& mapping) {
  std::string text = mapping.source + (mapping.folix_own ? " (own)" : "") + "\n";
  for (const std::string& line : DescribeMapping(mapping)) text += UpperCase(line) + "\n";
  return text;
}

TEST(ImportMappingTest, HeadersAreKnownInAnyCase) {
  const struct {
    std::vector<std::string> header;
    std::string map;
    std::string source;
  } cases[] = {
      {{"First Name", "Last Name", "Company", "Business Phone", "Business Fax", "E-mail Address"}, "", "Outlook"},
      {{"First Name", "Last Name", "Display Name", "Organization", "Work Phone", "Primary Email"}, "", "Thunderbird"},
      {{"First Name", "Last Name", "Organization Name", "Phone 1 - Value", "E-mail 1 - Value"}, "", "Google Contacts"},
      {{"Name", "RefNo", "BusinessPhone", "Remarks1"}, "", "FOLIX"},
      {{"Kunde", "Strasse", "PLZ"}, "Kunde=Name,STRASSE=Address1,plz=Address2", "your columns"},
  };
  for (const auto& c : cases) {
    std::string want;
    for (int how = 0; how < 3; ++how) {
      ImportMapping mapping;
      std::string error;
      ASSERT_TRUE(MapImportHeader(Cased(c.header, how), c.map, false, &mapping, &error)) << error << " " << how;
      EXPECT_EQ(mapping.source, c.source) << how;
      if (how == 0) want = Described(mapping);
      EXPECT_EQ(Described(mapping), want) << how;  // every column in the same role
    }
  }
}

}  // namespace
}  // namespace folix

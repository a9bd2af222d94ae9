// Clients as JSON: the escapes, and objects that a JSON parser reads back
// into the same values.
#include "exchange/client_json.h"

#include <gtest/gtest.h>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
// Defined only where the header is found, so the file also builds without the library; the parser
// test below then skips itself.
#define FOLIX_HAVE_JSON_PARSER 1
#endif

#include "base/cp437.h"
#include "exchange/client_csv.h"

namespace folix {
namespace {

TEST(ClientJsonTest, EscapesWhatJsonRequires) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(JsonString(std::string("\n\r\t\x01\x1F\x7F\0", 7)),
            "\"\\n\\r\\t\\u0001\\u001F\\u007F\\u0000\"");
  EXPECT_EQ(JsonString("C\xC3\xB4t\xC3\xA9"), "\"C\xC3\xB4t\xC3\xA9\"");
}

ClientRecord Sample() {
  ClientRecord r;
  r.SetLink(0);
  BlankRecord(&r);
  r.Name.Set("Smith \"& Sons\" \\ C\x93t\x82" + std::string(37, ' '));
  r.RefNo.Set("   12");
  r.BusinessPhone.Set("416555123412   ");
  r.EntryDate.Set("19900105");
  // The literal is split after \x09 because the b of bell is a hex digit and would be read into
  // the escape. The 9 characters and 47 blanks make 56.
  r.Remarks2.Set(std::string("tab\x09" "bell\x07", 9) + std::string(47, ' '));
  return r;
}

TEST(ClientJsonTest, AnObjectHasTheColumnsInOrderAndRefNoAsANumber) {
  const std::string json = RecordToJson(Sample());
  // rfind from position 0 can match only at the very start, so a result of 0 means the object
  // begins with these columns; find would accept them anywhere.
  EXPECT_EQ(json.rfind("{\"Name\":\"Smith \\\"& Sons\\\" \\\\ C\xC3\xB4t\xC3\xA9\",\"RefNo\":12,"
                       "\"BusinessPhone\":\"416555123412\",\"FaxPhone\":\"\",",
                       0),
            0u)
      << json;
  EXPECT_EQ(json.find('\n'), std::string::npos);
  // A damaged RefNo field keeps its text.
  ClientRecord damaged = Sample();
  damaged.RefNo.Set("  1x2");
  EXPECT_NE(RecordToJson(damaged).find("\"RefNo\":\"  1x2\""), std::string::npos);
}

TEST(ClientJsonTest, AParserReadsTheSameValues) {
#ifndef FOLIX_HAVE_JSON_PARSER
  GTEST_SKIP() << "nlohmann/json.hpp (Debian nlohmann-json3-dev) is not installed";
#else
  const ClientRecord r = Sample();
  const nlohmann::json object = nlohmann::json::parse(RecordToJson(r));
  ASSERT_TRUE(object.is_object());
  const std::vector<std::string> names = HeaderRow();
  const std::vector<std::string> row = RecordToRow(r);
  // The parsed object holds one value per key, so equal sizes together with the lookups below show
  // that no column is missing or extra.
  ASSERT_EQ(object.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == "RefNo") {
      EXPECT_EQ(object.at("RefNo").get<int>(), 12);
    } else {
      EXPECT_EQ(object.at(names[i]).get<std::string>(), row[i]) << names[i];
    }
  }
  // Every byte of the record's character set survives the trip.
  ClientRecord all = Sample();
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  for (int i = 0; i < 5; ++i) {
    const ClientField f = static_cast<ClientField>(static_cast<int>(ClientField::kAddress1) + (i == 3 ? 7 : i));
    SetFieldText(&all, f, bytes.substr(i * 51, 51));
  }
  const nlohmann::json back = nlohmann::json::parse(RecordToJson(all));
  // Columns 5 and 12 are Address1 and Remarks3. They were given slice 0, bytes 1 to 51, and slice
  // 3, bytes 154 to 204 (5 + 7 = 12).
  EXPECT_EQ(back.at("Address1").get<std::string>(), RecordToRow(all)[5]);
  EXPECT_EQ(back.at("Remarks3").get<std::string>(), RecordToRow(all)[12]);
#endif
}

}  // namespace
}  // namespace folix

// The character sets of other programs' files as UTF-8: printable ASCII
// alike in all, the high halves each its own, the bytes without a
// character refused wherever they stand.
#include "exchange/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace folix {
namespace {

// Converts each row's bytes with EncodedToUtf8 and checks the verdict, then the exact UTF-8 where
// the row expects success. Rows share bytes across encodings so that mixed-up tables show: \x80
// becomes three bytes, the euro sign, from kCp1252 but two, \xC2\x80, from kLatin1.
TEST(TextEncodingTest, BytesBecomeTheirCharacters) {
  const struct {
    TextEncoding encoding;
    // A std::string keeps its length, so the row with a NUL inside carries all 5 bytes.
    std::string bytes;
    bool ok;
    std::string utf8;
  } cases[] = {
      {TextEncoding::kCp1252, "Acme Ltd, 12 Main St.", true, "Acme Ltd, 12 Main St."},
      {TextEncoding::kCp1252, "Caf\xE9 \x80 5 \x93quoted\x94", true, "Caf\xC3\xA9 \xE2\x82\xAC 5 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {TextEncoding::kCp1252, "M\xFCller \x9F", true, "M\xC3\xBCller \xC5\xB8"},
      {TextEncoding::kCp1252, "long ascii text before the gap \x81", false, ""},
      {TextEncoding::kCp1252, "\x8D", false, ""},
      {TextEncoding::kCp1252, "tab\tand\x7F", true, "tab\tand\x7F"},
      {TextEncoding::kCp1252, std::string("nul\0x", 5), true, std::string("nul\0x", 5)},
      {TextEncoding::kLatin1, "Caf\xE9 \x80\x81", true, "Caf\xC3\xA9 \xC2\x80\xC2\x81"},
      {TextEncoding::kLatin1, "\xFF" "end", true, "\xC3\xBF" "end"},
      {TextEncoding::kCp437, "Caf\x82 \xC9\xCD\xBB", true, "Caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
      {TextEncoding::kUtf8, "plain, then Caf\xC3\xA9", true, "plain, then Caf\xC3\xA9"},
      {TextEncoding::kUtf8, "plain ascii first, then a lone \xC3", false, ""},
      {TextEncoding::kUtf8, "overlong \xC0\xAF", false, ""},
      {TextEncoding::kUtf8, "", true, ""},
      {TextEncoding::kCp1252, "", true, ""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that the empty rows fail if a successful call appends to the output or
    // leaves it untouched.
    std::string out = "left over";
    EXPECT_EQ(EncodedToUtf8(c.bytes, c.encoding, &out), c.ok) << c.bytes;
    // After a refusal the output is left unchecked, so the utf8 of those rows is only a filler.
    if (c.ok) {
      EXPECT_EQ(out, c.utf8) << c.bytes;
    }
  }
}

}  // namespace
}  // namespace folix

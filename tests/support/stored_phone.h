// Telephone numbers as folixdb export writes them, back in the digit
// positions a client record stores: for tests that look at what was stored
// through the export.
#ifndef FOLIX_TESTS_SUPPORT_STORED_PHONE_H_
#define FOLIX_TESTS_SUPPORT_STORED_PHONE_H_

#include <algorithm>
#include <string>

namespace folix {

// A telephone number as export writes it ("416-555-1234 x12", "555-1234",
// or along the entry mask where a group has blanks) back in its stored
// digit positions, trailing blanks left off: what the form stored.
inline std::string StoredPhone(const std::string& shown) {
  std::string digits;
  const size_t x = shown.find(" x");
  const size_t ex = shown.find(" ex:");
  std::string main = shown.substr(0, std::min(x, ex));
  const std::string ext = ex != std::string::npos ? shown.substr(ex + 4)
                          : x != std::string::npos ? shown.substr(x + 2) : "";
  if (main.size() == 8 && main[3] == '-' && main.find_first_not_of("0123456789-") == std::string::npos)
    main = "   -" + main;  // no area code
  for (size_t i = 0; i < main.size(); ++i) {
    if (i != 3 && i != 7) digits += main[i];
  }
  if (!ext.empty()) digits.resize(10, ' ');
  digits += ext;
  return digits.substr(0, digits.find_last_not_of(' ') + 1);
}

// True for the columns that hold a telephone number.
inline bool IsPhoneColumn(const std::string& column) {
  return column == "BusinessPhone" || column == "FaxPhone" || column == "HomePhone";
}

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_STORED_PHONE_H_

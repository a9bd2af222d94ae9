// What a card or a row has that no field of its own holds: e-mail
// addresses, mobile numbers and telephone numbers that do not fit the
// 3-3-4 layout of the phone fields. Each is kept in a free remark line in a
// form that is read back on export:
//   "Email: jo@example.com"
//   "Mobile: +48 601 234 567"
//   "Tel: +49 30 12345678"
// so that a round trip through a phone or a mail program loses nothing.
// Texts here are UTF-8.
#ifndef FOLIX_EXCHANGE_REMARK_ITEMS_H_
#define FOLIX_EXCHANGE_REMARK_ITEMS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folix {

enum class RemarkKind { kEmail, kMobile, kTel };

struct RemarkItem {
  RemarkKind kind;
  std::string value;  // the address or number as written
};

// "Email: " + value, "Mobile: " + value or "Tel: " + value.
std::string RemarkItemLine(const RemarkItem& item);

// The item a remark line holds (its text with or without trailing blanks):
// a line that starts with "Email:", "Mobile:" or "Tel:" (any case, blanks
// after the colon skipped) and has a value after it. False for any other
// line.
bool ReadRemarkItem(std::string_view line, RemarkItem* item);

// Puts each item of `items` (in their order) into the first blank line of
// `remarks` (the three remark lines). `fits` says whether a line can be
// stored (its length, its characters). Returns, for each item that found
// no room or does not fit, what was left out and why ("Email:
// jo@example.com (no remark line free)").
std::vector<std::string> PlaceRemarkItems(const std::vector<RemarkItem>& items,
                                          std::vector<std::string>* remarks,
                                          const std::function<bool(const std::string&)>& fits);

}  // namespace folix

#endif  // FOLIX_EXCHANGE_REMARK_ITEMS_H_

// Remark lines that hold an e-mail address or a number (see remark_items.h).
#include "exchange/remark_items.h"

namespace folix {
namespace {

// Turns items into labelled remark lines and reads them back. One table of kinds and labels serves
// both directions, so a label that RemarkItemLine writes is one that ReadRemarkItem looks for.
// PlaceRemarkItems builds each line with RemarkItemLine, writes it into the caller's remark lines
// and returns the items it could not place.
struct KindName {
  RemarkKind kind;
  std::string_view label;
};
constexpr KindName kKinds[] = {
    {RemarkKind::kEmail, "Email"}, {RemarkKind::kMobile, "Mobile"}, {RemarkKind::kTel, "Tel"}};

bool IsBlankText(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// True when `line` starts with `label` in any ASCII case.
bool StartsWithLabel(std::string_view line, std::string_view label) {
  if (line.size() < label.size()) return false;
  for (size_t i = 0; i < label.size(); ++i) {
    char c = line[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    char l = label[i];
    if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 32);
    if (c != l) return false;
  }
  return true;
}

}  // namespace

std::string RemarkItemLine(const RemarkItem& item) {
  for (const KindName& k : kKinds) {
    if (k.kind == item.kind) return std::string(k.label) + ": " + item.value;
  }
  return item.value;
}

bool ReadRemarkItem(std::string_view line, RemarkItem* item) {
  for (const KindName& k : kKinds) {
    const std::string_view label = k.label;
    // The size is compared before the index, since a line that is just "Tel" has no character
    // after the label. "Telephone: 5" matches the label too, but has 'e' where the colon must be.
    if (!StartsWithLabel(line, label) || line.size() == label.size() || line[label.size()] != ':') continue;
    std::string_view value = line.substr(label.size() + 1);
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    *item = RemarkItem{k.kind, std::string(value)};
    return true;
  }
  return false;
}

std::vector<std::string> PlaceRemarkItems(const std::vector<RemarkItem>& items,
                                          std::vector<std::string>* remarks,
                                          const std::function<bool(const std::string&)>& fits) {
  std::vector<std::string> left_out;
  for (const RemarkItem& item : items) {
    const std::string line = RemarkItemLine(item);
    // Tested with the label included and before a line is looked for, so an item refused here uses
    // up no remark line.
    if (!fits(line)) {
      left_out.push_back(line + " (too long for a remark line, or a character it cannot hold)");
      continue;
    }
    bool placed = false;
    for (std::string& r : *remarks) {
      // A line filled for one item is no longer blank for the next, and text already there is
      // never overwritten.
      if (!IsBlankText(r)) continue;
      r = line;
      placed = true;
      break;
    }
    if (!placed) left_out.push_back(line + " (no remark line free)");
  }
  return left_out;
}

}  // namespace folix

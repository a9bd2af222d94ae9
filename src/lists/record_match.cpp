// Pattern matching of the special search (see record_match.h).
#include "lists/record_match.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/strings.h"

namespace folix {

bool Matched = true;

namespace {

uint8_t UpperLetter(char c) {
  const auto u = static_cast<uint8_t>(c);
  return u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u;
}

// Pattern against value, both without trailing blanks. The outcome of each
// (pattern position, value position) is remembered, so that patterns of
// many stars take no more than one pass per pair.
class PatternMatch {
 public:
  PatternMatch(std::string_view pattern, std::string_view value)
      : p_(pattern), v_(value), width_(value.size() + pattern.size() + 2),
        memo_((pattern.size() + 1) * width_, kUnknown) {}

  // True when the pattern from position i matches the value from position
  // j (positions from 0; past the end the value is blanks).
  bool From(size_t i, size_t j) {
    if (i == p_.size()) return true;
    uint8_t& known = memo_[i * width_ + j];
    if (known == kUnknown) known = Compute(i, j) ? kYes : kNo;
    return known == kYes;
  }

 private:
  static constexpr uint8_t kUnknown = 0, kYes = 1, kNo = 2;

  bool Compute(size_t i, size_t j) {
    const uint8_t p = UpperLetter(p_[i]);
    if (p == '*') {
      // Every rest of the value, down to the empty one, is tried.
      for (size_t k = j; k <= std::max(j, v_.size()); ++k) {
        if (From(i + 1, k)) return true;
      }
      return false;
    }
    const uint8_t v = j < v_.size() ? UpperLetter(v_[j]) : ' ';
    switch (p) {
      case '@':
        if (v != ' ') return false;
        break;
      case '?':
        if (v == ' ') return false;
        break;
      case ' ':
        break;
      default:
        if (p != v) return false;
        break;
    }
    return From(i + 1, j + 1);
  }

  std::string_view p_, v_;
  size_t width_;
  std::vector<uint8_t> memo_;
};

}  // namespace

void MatchField(std::string_view pattern, std::string_view value) {
  if (!Matched) return;
  const std::string p = TrimRightChar(' ', pattern);
  const std::string v = TrimRightChar(' ', value);
  Matched = PatternMatch(p, v).From(0, 0);
}

bool RecordMatches(const ClientRecord& search, const ClientRecord& record) {
  Matched = true;
  for (int f = 0; f < kClientFieldCount && Matched; ++f) {
    const auto field = static_cast<ClientField>(f);
    if (field == ClientField::kRefNo) {
      MatchField(FieldText(search, field), LeadingZeros(FieldText(record, field)));
    } else if (field != ClientField::kEntryDate) {
      MatchField(FieldText(search, field), FieldText(record, field));
    }
  }
  MatchField(search.EntryDate.View(), record.EntryDate.View());
  return Matched;
}

}  // namespace folix

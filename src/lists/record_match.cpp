// Pattern matching of the special search (see record_match.h).
#include "lists/record_match.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
      : p_(pattern), v_(value), width_(value.size() + pattern.size() + 2) {
    const size_t cells = (pattern.size() + 1) * width_;
    if (cells <= sizeof small_) {
      memo_ = small_;
      std::memset(small_, kUnknown, cells);
    } else {
      large_.assign(cells, kUnknown);
      memo_ = large_.data();
    }
  }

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
  // The outcomes: in the object for the fields of a record (56 characters
  // at most), so that matching a record allocates nothing.
  uint8_t* memo_ = nullptr;
  uint8_t small_[57 * (56 + 56 + 2)];
  std::vector<uint8_t> large_;
};

std::string_view WithoutTrailingBlanks(std::string_view s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

// Pattern against value, the pattern without trailing blanks. Blanks at the
// end of the value need no trimming: past its end the value counts as
// blanks anyway. Up to the first star a pattern is matched position by
// position; a pattern whose only star ends it (SMITH*) needs no more.
bool PatternMatches(std::string_view pattern, std::string_view value) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t p = UpperLetter(pattern[i]);
    if (p == '*') {
      if (i + 1 == pattern.size()) return true;
      return PatternMatch(pattern, value).From(0, 0);
    }
    const uint8_t v = i < value.size() ? UpperLetter(value[i]) : ' ';
    if (p == '@' ? v != ' ' : p == '?' ? v == ' ' : p != ' ' && p != v) return false;
  }
  return true;
}

}  // namespace

void MatchField(std::string_view pattern, std::string_view value) {
  if (!Matched) return;
  Matched = PatternMatches(WithoutTrailingBlanks(pattern), value);
}

RecordSearch::RecordSearch(const ClientRecord& search) {
  for (int f = 0; f < kClientFieldCount; ++f) {
    const auto field = static_cast<ClientField>(f);
    const std::string_view pattern = WithoutTrailingBlanks(FieldText(search, field));
    // A blank pattern matches every value: most fields of a search.
    if (!pattern.empty()) patterns_.push_back({field, std::string(pattern)});
  }
}

bool RecordSearch::Matches(const ClientRecord& record) const {
  for (const Pattern& p : patterns_) {
    const bool matches = p.field == ClientField::kRefNo
                             ? PatternMatches(p.text, LeadingZeros(FieldText(record, p.field)))
                             : PatternMatches(p.text, FieldText(record, p.field));
    if (!matches) return false;
  }
  return true;
}

std::string RecordSearch::NameKeyPrefix() const {
  for (const Pattern& p : patterns_) {
    if (p.field != ClientField::kName) continue;
    // A character other than these matches only itself (a-z either case).
    const size_t fixed = p.text.find_first_of("@?* ");
    return NameKey(std::string_view(p.text).substr(0, fixed));
  }
  return "";
}

bool RecordMatches(const ClientRecord& search, const ClientRecord& record) {
  Matched = RecordSearch(search).Matches(record);
  return Matched;
}

}  // namespace folix

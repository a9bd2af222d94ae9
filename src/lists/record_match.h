// Pattern matching of the special search: client records found by example,
// a search record whose fields are patterns. Used by the special search of
// the utility menu and by folixdb find.
//
// Pattern characters, position by position:
//   "@"    a blank at this position
//   "?"    any non-blank character at this position
//   "*"    any sequence of characters, also an empty one, from here on
//   space  any character at this position
//   other  the same character, letters a-z and A-Z without regard to case
//          (every other byte, accented letters too, exactly as stored)
// Trailing blanks of pattern and value do not count; positions past the
// end of the value count as blanks; characters of the value past the end of
// the pattern are not examined, so a pattern matches every value that
// begins with it, and a trailing "@" demands that the value end there.
#ifndef FOLIX_LISTS_RECORD_MATCH_H_
#define FOLIX_LISTS_RECORD_MATCH_H_

#include <string>
#include <string_view>
#include <vector>

#include "store/client_record.h"

namespace folix {

// The outcome of a sequence of MatchField calls: the caller sets it true,
// and it stays true exactly while every field matched.
extern bool Matched;

// Leaves Matched true when `value` matches `pattern` (see above) and sets
// it false otherwise; does nothing when Matched is already false. Takes
// time proportional to the product of the two lengths at most, whatever
// the stars.
void MatchField(std::string_view pattern, std::string_view value);

// True when every field of `record` matches its pattern in `search`: name,
// RefNo (in its leading-zeros form, "00042"), the three telephone numbers
// (their digits), the address lines, contact, remarks and the entry date
// (YYYYMMDD), each as stored.
bool RecordMatches(const ClientRecord& search, const ClientRecord& record);

// A search record made ready to match many records: the work that depends
// on the search alone (which fields hold a pattern, each without its
// trailing blanks) is done once.
class RecordSearch {
 public:
  explicit RecordSearch(const ClientRecord& search);
  // RecordMatches(search, record), Matched left as it is.
  bool Matches(const ClientRecord& record) const;
  // What the name key (NameKey) of every name this search matches begins
  // with: the name pattern's characters before its first "@", "?", "*" or
  // blank, upper-cased as the key is and cut to its length. Empty when the
  // name pattern is blank or begins with one of those.
  std::string NameKeyPrefix() const;

 private:
  struct Pattern {
    ClientField field;
    std::string text;
  };
  std::vector<Pattern> patterns_;
};

}  // namespace folix

#endif  // FOLIX_LISTS_RECORD_MATCH_H_

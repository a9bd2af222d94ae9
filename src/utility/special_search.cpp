// The special search: pattern matching and its dialogue.
#include "utility/special_search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data_file.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "store/database_files.h"
#include "records/entry_form.h"
#include "screen/keyboard.h"
#include "platform/platform.h"
#include "base/strings.h"
#include "platform/video.h"
#include "utility/utility_state.h"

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

// Reads a one-letter answer with AskChar('C') until C, N or Esc; returns it
// upper-cased.
uint8_t AskContinue() {
  for (;;) {
    uint8_t key = AskChar('C');
    if (key == keys::kExtended) {
      ReadKey();
      continue;
    }
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key == 'C' || key == 'N' || key == keys::kEsc) return key;
  }
}

// Lets the user fill in a new search record. False when the form was left
// with Esc.
bool EnterSearchRecord() {
  BlankRecord(&SearchRecord);
  SearchRecord.SetLink(0);
  CurrentRecord = SearchRecord;
  EntryForm(kDisplayForm);
  ShowHelpLine("@ = Blank, ? = Non-blank, * = Any, F1 = start search, ESC = exit");
  GotoXY(1, 1);
  ClrEol();
  WriteAt(18, 1, "Special Search Screen, enter search record:");
  EntryForm(kSearchForm);
  if (EscPressed) return false;
  SearchRecord = CurrentRecord;
  return true;
}

// Reads the records after CurrentRecNo until one in use matches the search
// record or the file ends. True when one was found (it is CurrentRecord).
bool SearchOn() {
  const int32_t last = RecordCount(ClientData) - 1;
  while (CurrentRecNo < last) {
    ShowHelpLine("Searching ... ");
    ++CurrentRecNo;
    ReadRecord(ClientData, CurrentRecNo, &CurrentRecord);
    if (!IsClientInUse(CurrentRecord)) continue;  // deleted, or never written
    if (RecordMatches(SearchRecord, CurrentRecord)) return true;
  }
  return false;
}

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

void SpecialSearch() {
  SavedRecord = CurrentRecord;
  ClearWorkWindow();
  CurrentRecNo = LastSearchPos;
  bool found = false;
  for (;;) {
    uint8_t answer = 'N';
    if (found) {
      SavedRecord = CurrentRecord;
    } else {
      CurrentRecord = SearchRecord;
    }
    if (found || (LastSearchPos > 0 && LastSearchPos < RecordCount(ClientData) - 1)) {
      EntryForm(kDisplayForm);
      ShowHelpLine("(C)ontinue, (N)ew, ESC to exit? ");
      answer = AskContinue();
      if (answer == keys::kEsc) {
        CurrentRecord = SavedRecord;
        return;
      }
      WriteChar(answer);
    }
    if (answer == 'N') {
      CurrentRecNo = 0;
      if (!EnterSearchRecord()) {
        LastSearchPos = 0;
        CurrentRecord = SavedRecord;
        return;
      }
    }
    found = SearchOn();
    LastSearchPos = CurrentRecNo;
    if (!found) {
      ShowHelpLine("No more records. Press any key to continue, ESC to exit... ");
      const uint8_t key = ReadKeyShown();
      if (key == keys::kExtended) ReadKey();
      if (key == keys::kEsc) {
        CurrentRecord = SavedRecord;
        return;
      }
    }
  }
}

}  // namespace folix

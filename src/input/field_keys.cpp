// The keys of the field editor.
#include "input/field_keys.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "base/dates.h"
#include "base/strings.h"
#include "input/field_editor.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "platform/platform.h"

namespace folix {

namespace {

int Len(const FieldEdit& f) { return static_cast<int>(f.work.size()); }

// Blanks value positions `from` to `to` (both included, clipped).
void BlankPositions(FieldEdit& f, int from, int to) {
  for (int p = std::max(from, 1); p <= std::min(to, Len(f)); ++p) {
    f.work[static_cast<size_t>(p - 1)] = ' ';
  }
}

// Accepting keys: the value is checked and stored when the field is left.
void Accept(FieldEdit& f) {
  FieldAccepted = true;
  f.leave = true;
}

// A typed character that fits the mask letter at the cursor. Past the last
// value position (a mask without letters has none) there is nowhere to put
// it.
void Store(FieldEdit& f, uint8_t ch) {
  if (f.cursor < 1 || f.cursor > Len(f)) return;
  if (ClearOnType && f.cursor == 1) BlankPositions(f, 1, Len(f));
  f.work[static_cast<size_t>(f.cursor - 1)] = static_cast<char>(ch);
  ++f.cursor;
}

// The value position of the first mask letter at or after mask place
// `place` (one past the last position when no letter follows).
int PositionFrom(std::string_view mask, size_t place) {
  int letters = 0;
  for (size_t i = 0; i < place && i < mask.size(); ++i) letters += IsMaskLetter(mask[i]) ? 1 : 0;
  return letters + 1;
}

// Where typing the literal `ch` of a digit mask moves the cursor, or 0 when
// `ch` is not in the mask. The literals part the letters into groups (area
// code, exchange, number and extension of a telephone number; year, month
// and day), and a literal only ever moves the cursor forward, so that a
// value typed with its separators ("416-555-1234-12", "416-555-1234 ex:12",
// "1992/02/15") fills each group in turn and never overwrites one filled
// before:
//   - at the start of a group whose separator holds `ch`, the cursor stays
//     (typing the group before it has brought the cursor there);
//   - otherwise it goes to the group after the next separator that holds
//     `ch` ("-" in the area code to the exchange, ":" to the extension);
//   - when no separator ahead holds `ch`, to the next group ("-" in the
//     last part of a number to the extension), and in the last group it
//     stays.
int SeparatorTarget(const FieldEdit& f, char ch) {
  const std::string_view mask = f.mask;
  if (mask.find(ch) == std::string_view::npos) return 0;
  size_t at = mask.size();  // the mask place of the cursor's letter
  for (size_t i = 0, letters = 0; i < mask.size(); ++i) {
    if (IsMaskLetter(mask[i]) && ++letters == static_cast<size_t>(f.cursor)) {
      at = i;
      break;
    }
  }
  size_t run = at;  // the separator just before the cursor's letter
  while (run > 0 && !IsMaskLetter(mask[run - 1])) --run;
  if (mask.substr(run, at - run).find(ch) != std::string_view::npos) return f.cursor;
  size_t next = mask.find(ch, at);
  if (next == std::string_view::npos) {
    next = at;
    while (next < mask.size() && IsMaskLetter(mask[next])) ++next;
    if (next == mask.size()) return f.cursor;
  }
  return PositionFrom(mask, next);
}

// Shows `message`, that the field cannot store the character typed, unless
// the key before was refused the same way: one message for a run of them,
// however long, and the keys typed ahead after it are kept.
void RefuseCharacter(FieldEdit& f, const std::string& message) {
  f.refused = true;
  if (!f.refusing) ShowNotice(message, kAlignCentre, true, NoticeDelay);
}

// The code point `cp` written as U+XXXX.
std::string CodePointText(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// A typed character without a code page 437 form: refused as a character no
// letter takes, with the letter's coded message where it has one.
void TypeUncoded(FieldEdit& f, char32_t cp) {
  constexpr uint8_t kTakenByNone = 255;
  if (const std::optional<MessageCode> code = RefusalOf(MaskLetterAt(f.mask, f.cursor), kTakenByNone)) {
    ShowCodedMessage(*code);
    return;
  }
  RefuseCharacter(f, "Character " + CodePointText(cp) + " is not in the PC character set and cannot be stored");
}

void TypeCharacter(FieldEdit& f, uint8_t ch) {
  const char letter = MaskLetterAt(f.mask, f.cursor);
  const bool digit = ch >= '0' && ch <= '9';
  if (IsDigitLetter(letter) && !digit) {
    if (const int target = SeparatorTarget(f, static_cast<char>(ch)); target > 0) {
      f.cursor = target;
      return;
    }
  }
  if (letter == 'F' && ch == '.' && f.mask == kListFileMask) {
    f.cursor = 9;
    return;
  }
  if (const std::optional<MessageCode> code = RefusalOf(letter, ch)) {
    ShowCodedMessage(*code);
    return;
  }
  if (letter == 'C' && !IsFreeTextChar(ch)) {
    RefuseCharacter(f, std::string("Character \"") + static_cast<char>(ch) + "\" cannot be stored in this field");
    return;
  }
  Store(f, ch);
}

}  // namespace

bool TakesCharacter(const FieldEdit& f, uint8_t ch) {
  if (ch < 32 || f.cursor < 1 || f.cursor > Len(f)) return false;
  const char letter = MaskLetterAt(f.mask, f.cursor);
  const bool digit = ch >= '0' && ch <= '9';
  if (IsDigitLetter(letter) && !digit && SeparatorTarget(f, static_cast<char>(ch)) > 0) return true;
  if (letter == 'F' && ch == '.' && f.mask == kListFileMask) return true;
  return !RefusalOf(letter, ch).has_value() && (letter != 'C' || IsFreeTextChar(ch));
}

namespace {

// End: onto the first blank after the text.
void GoToEnd(FieldEdit& f) {
  int c = Len(f);
  while (c > 1 && f.work[static_cast<size_t>(c - 1)] == ' ' &&
         f.work[static_cast<size_t>(c - 2)] == ' ') {
    --c;
  }
  f.cursor = std::max(c, 1);
}

void InsertBlank(FieldEdit& f) {
  if (Len(f) == 0) return;
  f.work.insert(static_cast<size_t>(f.cursor - 1), 1, ' ');
  f.work.pop_back();
}

void DeleteAt(FieldEdit& f, int position) {
  if (position < 1 || position > Len(f)) return;
  f.work.erase(static_cast<size_t>(position - 1), 1);
  f.work.push_back(' ');
}

// PgUp (-1) and PgDn (+1) in a date field: one day earlier or later.
void StepDate(FieldEdit& f, int days) {
  const DateLayout layout = DateLayoutOf(f.mask);
  const DateParts parts = ReadDateParts(f.work, layout);
  const int32_t n = DayNumber(parts.year, parts.month, parts.day);
  CalendarDate next;
  if (n == -1 || !ParseStoredDate(FormatDayNumber(n + days, kDateStored), &next) ||
      !WriteDateParts(&f.work, layout, next.year, next.month, next.day)) {
    ShowCodedMessage("DAT");
  }
}

// PgUp (-1) and PgDn (+1) in a RefNo field, within 1..65535.
void StepRefNo(FieldEdit& f, int step) {
  int32_t n = StrToNumber(f.work);
  if (step > 0 && n < 65535) ++n;
  if (step < 0 && n > 1) --n;
  f.work = FormatRefNo(IntToStrRight(n, 5));
}

void PageKey(FieldEdit& f, int step) {
  if (IsDateMask(f.mask)) {
    StepDate(f, step);
  } else if (f.mask == kRefNoMask) {
    StepRefNo(f, step);
  }
}

void CtrlEnd(FieldEdit& f) {
  if (IsDateMask(f.mask)) {
    ReadToday();
    WriteDateParts(&f.work, DateLayoutOf(f.mask), TodayYear, TodayMonth, TodayDay);
  } else if (FindMode) {
    CtrlEndPressed = true;
    f.leave = true;
  } else if (f.mask == kRefNoMask) {
    f.work = "65535";
  }
}

void CtrlHome(FieldEdit& f) {
  if (FindMode) {
    CtrlHomePressed = true;
    f.leave = true;
  } else {
    f.work = f.start_value;
  }
}

}  // namespace

void ActOnCharacter(FieldEdit& f, uint8_t ch) {
  switch (ch) {
    case keys::kBlankField:
      BlankPositions(f, 1, Len(f));
      f.cursor = 1;
      return;
    case keys::kBackspace:
      if (f.cursor > 1) {
        DeleteAt(f, f.cursor - 1);
        --f.cursor;
      }
      return;
    case keys::kEnter:
      Accept(f);
      return;
    case keys::kEsc:
      EscPressed = true;
      f.leave = true;
      return;
    default:
      if (ch >= 32) TypeCharacter(f, ch);
      return;
  }
}

void ActOnExtendedKey(FieldEdit& f, uint8_t scan) {
  switch (scan) {
    case keys::kF1:
      F1Pressed = true;
      DisplayOnly = true;
      Accept(f);
      break;
    case keys::kUp:
      UpPressed = true;
      f.leave = true;
      if (!FindMode) FieldAccepted = true;
      break;
    case keys::kDown:
      DownPressed = true;
      Accept(f);
      break;
    case keys::kLeft: --f.cursor; break;
    case keys::kRight: ++f.cursor; break;
    case keys::kHome: f.cursor = 1; break;
    case keys::kEnd: GoToEnd(f); break;
    case keys::kIns: InsertBlank(f); break;
    case keys::kDel: DeleteAt(f, f.cursor); break;
    case keys::kCtrlLeft: BlankPositions(f, 1, f.cursor); break;
    case keys::kCtrlRight: BlankPositions(f, f.cursor, Len(f)); break;
    case keys::kPgUp: PageKey(f, -1); break;
    case keys::kPgDn: PageKey(f, +1); break;
    case keys::kCtrlEnd: CtrlEnd(f); break;
    case keys::kCtrlHome: CtrlHome(f); break;
    case keys::kUncoded: TypeUncoded(f, LastUncodedCharacter()); break;
    default: break;
  }
}

}  // namespace folix

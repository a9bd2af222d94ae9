// The masked field editor: drawing a field over its mask, the key loop, and
// the checks and stored forms of the masks.
#include "input/field_editor.h"

#include <algorithm>

#include "base/dates.h"
#include "base/state_reset.h"
#include "base/strings.h"
#include "input/field_keys.h"
#include "input/field_masks.h"
#include "input/messages.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"

namespace folix {

bool DisplayOnly;
bool ClearOnType;
bool MustEnter;
bool FindMode;
bool PasteMovesOn;
bool EscPressed;
bool FieldAccepted;
bool UpPressed;
bool DownPressed;
bool F1Pressed;
bool CtrlHomePressed;
bool CtrlEndPressed;
bool FieldChanged;

namespace {


// The paste being typed: its text, how far the fields took it, and how many
// of its characters did not fit.
struct PasteState {
  std::string text;
  size_t next = 0;
  int left_out = 0;
  bool skipping = false;  // left out up to the next Tab or line end
};
PasteState Paste;

const bool started = StartState(ResetFieldEditorState);  // the start values

// Says how much of the paste was left out, once it is used up.
void EndPaste() {
  const int left_out = Paste.left_out;
  Paste = PasteState{};
  if (left_out == 0) return;
  ShowNotice(std::to_string(left_out) + (left_out == 1 ? " character" : " characters") +
                 " of the paste did not fit and " + (left_out == 1 ? "was" : "were") + " left out",
             kAlignCentre, false, ErrorDelay);
}

// Types the next character of the paste into field `f`.
void TypePasted(FieldEdit& f) {
  const uint8_t ch = static_cast<uint8_t>(Paste.text[Paste.next++]);
  if (ch == '\t' || ch == keys::kEnter) {
    if (PasteMovesOn) {
      Paste.skipping = false;
      ActOnCharacter(f, keys::kEnter);
    } else {
      ++Paste.left_out;
      Paste.skipping = true;
    }
  } else if (!Paste.skipping && TakesCharacter(f, ch)) {
    ActOnCharacter(f, ch);
  } else {
    ++Paste.left_out;
    // Past the end of the field the rest up to the next Tab or line end
    // belongs to it, not to the next field.
    if (f.cursor > static_cast<int>(f.work.size())) Paste.skipping = true;
  }
  if (Paste.next >= Paste.text.size()) EndPaste();
}

constexpr int kIndicatorColumn = 78;

// `text` blank-filled or cut to exactly `length` characters.
std::string FitTo(std::string text, size_t length) {
  text.resize(length, ' ');
  return text;
}

// Writes the cursor's value position at column 78 of the message line, in
// the normal colour, the rest of the line blanked. The cells are stored
// directly, so the window and its cursor stay as they are.
void ShowPosition(int cursor) {
  const uint8_t normal = SlotAttribute(NormalColor);
  const std::string number = std::to_string(std::max(cursor, 0));
  for (int x = kIndicatorColumn; x <= kScreenColumns; ++x) {
    const size_t i = static_cast<size_t>(x - kIndicatorColumn);
    PokeCell(x, kScreenRows, i < number.size() ? static_cast<uint8_t>(number[i]) : ' ', normal);
  }
}

// Writes one character of a field at the cursor. The bottom-right cell of
// the window is stored directly, so that a field ending there never scrolls
// the window.
void PutFieldChar(uint8_t ch) {
  const TextWindowState& w = TextWindow;
  const int x = w.left + w.cursor_x - 1, y = w.top + w.cursor_y - 1;
  if (x == w.right && y == w.bottom) {
    PokeCell(x, y, ch, GetTextAttr());
  } else {
    WriteChar(ch);
  }
}

// Draws the field; with `indicator` also the cursor position.
void PaintField(int col, int row, std::string_view mask, std::string_view value,
                int cursor, bool indicator) {
  const uint8_t caller_attr = GetTextAttr();
  GotoXY(col, row);
  size_t next = 0;
  int cursor_x = -1, cursor_y = -1;
  int position = 0;
  for (char m : mask) {
    if (IsMaskLetter(m)) {
      ++position;
      if (position == cursor) cursor_x = WhereX(), cursor_y = WhereY();
      SelectColor("Rev");
      PutFieldChar(next < value.size() ? static_cast<uint8_t>(value[next]) : ' ');
      ++next;
    } else {
      SelectColor("Norm");
      PutFieldChar(static_cast<uint8_t>(m));
    }
  }
  if (cursor_x < 0) cursor_x = WhereX(), cursor_y = WhereY();
  // A field on the message line itself gets no indicator over it.
  if (indicator && row != MessageRow) ShowPosition(cursor);
  SetTextAttr(caller_attr);
  GotoXY(cursor_x, cursor_y);
}

bool StartsWithR(std::string_view mask) { return !mask.empty() && mask[0] == 'R'; }
bool StartsWithF(std::string_view mask) { return !mask.empty() && mask[0] == 'F'; }

// The number `text` holds, right-aligned in its own length.
std::string RightAlignedNumber(const std::string& text) {
  return FitTo(IntToStrRight(StrToNumber(text), static_cast<int>(text.size())),
               text.size());
}

// A blank first decimal of an amount becomes 0.
void ZeroFirstDecimal(std::string_view mask, std::string& work) {
  if (mask == kAmountMask && work.size() >= 6 && work[5] == ' ') work[5] = '0';
}

// "AB.TXT" as the list-file mask edits it: "AB      TXT".
std::string SplitFileName(std::string work) {
  const size_t dot = work.find('.');
  if (dot == std::string::npos || dot == 0) return work;
  work.erase(dot, 1);
  if (dot < 8) work.insert(dot, 8 - dot, ' ');
  return work;
}

// The value in the form the field shows and edits: a list file name split
// into its name and extension parts, numbers right-aligned, a RefNo in its
// display form.
std::string PrepareForDisplay(std::string_view mask, std::string_view value) {
  const size_t len = static_cast<size_t>(MaskLetterCount(mask));
  std::string work = FitTo(std::string(value), std::max(len, value.size()));
  if (mask == kListFileMask) work = SplitFileName(work);
  work = FitTo(work, len);
  if (mask == kRefNoMask) {
    work = FormatRefNo(work);
  } else if (StartsWithR(mask)) {
    work = RightAlignedNumber(work);
  }
  ZeroFirstDecimal(mask, work);
  return work;
}

// Where the cursor starts: on the first character that is not a blank or a
// zero. A delay of only blanks and zeros is blanked by the first key typed.
void PlaceCursor(std::string_view mask, FieldEdit& f) {
  f.cursor = 1;
  if (ClearOnType) return;
  const int len = static_cast<int>(f.work.size());
  int p = 1;
  auto blank_or_zero = [&](int q) {
    const char c = f.work[static_cast<size_t>(q - 1)];
    return c == ' ' || c == '0';
  };
  while (p < len && blank_or_zero(p)) ++p;
  if (len > 0 && !blank_or_zero(p)) {
    f.cursor = p;
  } else if (mask == kDelayMask) {
    ClearOnType = true;
  }
}

// The checks of an accepted value; each failure shows its message.
void CheckAccepted(FieldEdit& f) {
  if (IsDateMask(f.mask) && !IsBlank(f.work)) {
    const DateParts d = ReadDateParts(f.work, DateLayoutOf(f.mask));
    if (!d.complete || !IsValidDate(d.month, d.day, d.year)) ShowCodedMessage("DAT");
  } else if (f.mask == kListFileMask && IsBlank(f.work.substr(0, 8))) {
    ShowCodedMessage("FIL");
  } else if (f.mask == kRefNoMask) {
    const int32_t n = IsNumberText(f.work) ? StrToNumber(f.work) : 0;
    if (n < 1 || n > 65535) {
      ShowCodedMessage("REF");
      f.cursor = 1;
      ClearOnType = f.start_clear;
      f.work = f.start_value;
    }
  }
}

// The stored value and the display copy of an accepted field.
struct Finished {
  std::string stored, shown;
};

Finished Finish(std::string_view mask, std::string work) {
  if (StartsWithR(mask)) work = RightAlignedNumber(work);
  ZeroFirstDecimal(mask, work);
  std::string shown = work;
  if (mask == kRefNoMask) {
    shown = FormatRefNo(work);
  } else if (mask == kPositionMask) {
    shown = IntToStrRight(StrToNumber(work.substr(0, 2)), 2) +
            IntToStrRight(StrToNumber(work.substr(2, 2)), 2);
  }
  if (StartsWithF(mask)) {
    work = UpperCase(work);
    shown = work;
    if (mask.size() >= 9 && mask[8] == '.' && work.size() >= 9 &&
        !IsBlank(work.substr(8, 3))) {
      work.insert(8, 1, '.');
    }
    work = RemoveChar(' ', work);
  }
  return {work, shown};
}

// Runs the key loop until the field is left without a refusal.
void EditLoop(int start, int row, FieldEdit& f) {
  for (;;) {
    if (f.cursor < 1) f.cursor = 1;
    PaintField(start, row, f.mask, f.work, f.cursor, !DisplayOnly);
    const int len = static_cast<int>(f.work.size());
    FieldAccepted = false;
    ErrorShown = false;
    f.leave = false;
    const bool display_before = DisplayOnly;
    // Moving past the end accepts the field; a mask without letters has no
    // end to move past, and waits for a key like any other field (a refused
    // accept would otherwise be taken again and again without one).
    if (Paste.next < Paste.text.size()) {
      TypePasted(f);
    } else if (f.cursor > len && len > 0) {
      f.cursor = len;
      ActOnCharacter(f, keys::kEnter);
    } else {
      SetCursor(true);
      const int key = ReadKeyOrPaste(&Paste.text);
      SetCursor(false);
      if (key < 0) {
        Paste.next = 0;
        if (Paste.text.empty()) Paste = PasteState{};
        continue;
      }
      f.refused = false;
      if (key == keys::kExtended) {
        ActOnExtendedKey(f, ReadKey());
      } else {
        ActOnCharacter(f, static_cast<uint8_t>(key));
      }
      f.refusing = f.refused;
    }
    if (!ErrorShown) ClearOnType = false;
    if (MustEnter && IsBlank(f.work) && FieldAccepted) ShowCodedMessage("MUS");
    if (FieldAccepted && !ErrorShown) CheckAccepted(f);
    if (!f.leave) continue;
    if (!ErrorShown) return;
    // A refused leave: the field stays open, as if the key had not left it.
    UpPressed = DownPressed = F1Pressed = false;
    DisplayOnly = display_before;
  }
}

}  // namespace

void DrawField(int col, int row, std::string_view mask, std::string_view value,
               int cursor) {
  PaintField(col, row, mask, value, cursor, !DisplayOnly);
}

void EditField(int col, int row, std::string_view label, std::string_view mask,
               std::string& value) {
  UpPressed = DownPressed = CtrlHomePressed = CtrlEndPressed = F1Pressed = false;
  GotoXY(col, row);
  WriteText(label);
  const int start = WhereX();
  const int field_row = WhereY();
  const std::string shown_at_start = PrepareForDisplay(mask, value);
  if (DisplayOnly || EscPressed) {
    PaintField(start, field_row, mask, shown_at_start, 1, false);
    return;
  }
  FieldEdit f;
  f.mask = mask;
  f.work = shown_at_start;
  PlaceCursor(mask, f);
  f.start_value = f.work;
  f.start_clear = ClearOnType;
  EditLoop(start, field_row, f);
  if (!FieldAccepted) {
    PaintField(start, field_row, mask, shown_at_start, f.cursor, !DisplayOnly);
    return;
  }
  const Finished done = Finish(mask, f.work);
  if (TrimRightChar(' ', done.stored) != TrimRightChar(' ', value)) FieldChanged = true;
  value = done.stored;
  PaintField(start, field_row, mask, done.shown, f.cursor, !DisplayOnly);
}

void DropPaste() { Paste = PasteState{}; }

void ResetFieldEditorState() {
  Paste = PasteState{};
  PasteMovesOn = false;
  DisplayOnly = ClearOnType = MustEnter = FindMode = false;
  EscPressed = FieldAccepted = UpPressed = DownPressed = false;
  F1Pressed = CtrlHomePressed = CtrlEndPressed = FieldChanged = false;
  RefNoZeros = false;
}

}  // namespace folix

// The list format definition dialog.
#include "listing/list_format_dialog.h"

#include <string>
#include <string_view>

#include "base/dates.h"
#include "base/strings.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "lists/list_format.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "store/client_record.h"

namespace folix {

namespace {

constexpr std::string_view kPositionMask = "NN,NN";
constexpr int kTextColumnOffset = 23;  // a text's field, right of its position
constexpr int kDateStyles = 4;

// How an item of a definition screen was left.
enum class ItemExit { kNext, kUp, kDown, kEsc };

bool IsDigit(uint8_t key) { return key >= '0' && key <= '9'; }

// Reads a key; an extended key comes back as 0 with its scan code in
// `*scan`.
uint8_t ReadDialogKey(uint8_t* scan) {
  const uint8_t key = ReadKeyShown();
  *scan = key == keys::kExtended ? ReadKey() : 0;
  return key;
}

// A timed notice for the error-message delay.
void Notice(const std::string& text, bool bell) { ShowNotice(text, kAlignCentre, bell, ErrorDelay); }

// The two characters of a row or column as the position field shows them.
std::string PositionPart(uint8_t value) { return IntToStrRight(value > 99 ? 99 : value, 2); }

// Stage 1: loads a pair of files, or keeps the current format (Enter, any
// key but a digit). False after Esc.
bool ChooseStartFormat() {
  ShowHelpLine(std::string("Press ENTER for current (") + CurrentFormatNo + "), ESC to exit");
  BoxHeader = "Read in a List Format File";
  MenuColors = false;
  DrawBox(23, 16, 57, 17, kDoubleLine, false);
  uint8_t key = 0, scan = 0;
  for (;;) {
    GotoXY(24, 15);
    WriteText("List format file number (0-9)? ");
    key = ReadDialogKey(&scan);
    if (!IsDigit(key)) break;
    WriteChar(key);
    if (LoadListFormat(static_cast<char>(key))) break;
    GotoXY(WhereX() - 1, WhereY());
    WriteChar(' ');
    Notice(std::string(kErrorPrefix) + "List format file " + static_cast<char>(key) + " does not exist!",
           true);
  }
  CloseBox();
  return key != keys::kEsc;
}

// The position editor: the pair `pos` at (col, row) after `label`, then,
// for a text item, the text itself. Up in the text goes back to the pair.
// The date and text items (`output_item`) show their help line first.
ItemExit EditPosition(int col, int row, std::string_view label, ListPosition* pos,
                      std::string* text, bool output_item) {
  if (EscPressed) return ItemExit::kEsc;
  if (output_item && !DisplayOnly) {
    ShowHelpLine("Type Row/Col, ENTER = type text, F1 = define field positions, ESC = exit");
  }
  for (;;) {
    const std::string shown = PositionPart(pos->row) + PositionPart(pos->column);
    std::string value = shown;
    ClearOnType = true;
    MustEnter = false;
    EditField(col, row, label, kPositionMask, value);
    if (FieldAccepted && value != shown) {
      pos->row = static_cast<uint8_t>(StrToNumber(value.substr(0, 2)));
      pos->column = static_cast<uint8_t>(StrToNumber(value.substr(2, 2)));
    }
    if (EscPressed) return ItemExit::kEsc;
    if (UpPressed) return ItemExit::kUp;
    if (DownPressed) return ItemExit::kDown;
    if (text == nullptr) return ItemExit::kNext;
    if (!DisplayOnly) ShowHelpLine("Use ~ for FF char, F1 = define field positions, ESC = exit");
    text->resize(kListTextLength, ' ');
    ClearOnType = false;
    EditField(col + kTextColumnOffset, row, ":", std::string(kListTextLength, 'C'), *text);
    if (EscPressed) return ItemExit::kEsc;
    if (!UpPressed) return ItemExit::kNext;
  }
}

// The date style chooser at (25, 4): today's date in the style, Space for
// the next style. In display-only mode it only draws.
ItemExit ChooseDateStyle(uint8_t* style) {
  for (;;) {
    GotoXY(25, 4);
    SelectColor("Norm");
    WriteText(":");
    SelectColor("Rev");
    WriteText(FormatDate(TodayYear, TodayMonth, TodayDay, *style));
    SelectColor("Norm");
    ClrEol();
    if (DisplayOnly || EscPressed) return EscPressed ? ItemExit::kEsc : ItemExit::kNext;
    uint8_t scan = 0;
    const uint8_t key = ReadDialogKey(&scan);
    if (key == ' ') {
      *style = static_cast<uint8_t>(*style % kDateStyles + 1);
    } else if (key == keys::kEnter || (key == keys::kExtended && scan == keys::kDown)) {
      return ItemExit::kNext;
    } else if (key == keys::kExtended && scan == keys::kUp) {
      return ItemExit::kUp;
    } else if (key == keys::kExtended && scan == keys::kF1) {
      DisplayOnly = true;
      return ItemExit::kNext;
    } else if (key == keys::kEsc) {
      EscPressed = true;
      return ItemExit::kEsc;
    }
  }
}

// One pass over the items of "Define List Output Text". False after Esc.
bool TextScreenPass(ListFormat* work) {
  int item = 0;  // 0 the date, 1..8 the texts
  while (item <= kListTexts) {
    ItemExit exit;
    if (item == 0) {
      exit = EditPosition(2, 4, "Date( Row,Col ) : ", &work->positions[kDatePair], nullptr, true);
      if (!DisplayOnly) ShowHelpLine("SPACE BAR = change date format, F1 = define field positions, ESC = exit");
      if (exit == ItemExit::kNext || exit == ItemExit::kUp) exit = ChooseDateStyle(&work->date_style);
      if (exit == ItemExit::kUp) continue;  // Up stays on the date
    } else {
      exit = EditPosition(2, 2 * item + 4, "Text" + std::to_string(item) + "( Row,Col ): ",
                          &work->positions[kFirstTextPair + item - 1], &work->texts[item - 1], true);
    }
    if (exit == ItemExit::kEsc) return false;
    item = exit == ItemExit::kUp ? item - 1 : item + 1;
  }
  return true;
}

// Stage 2, both passes. False after Esc.
bool DefineOutputText(ListFormat* work) {
  ClrScr();
  WriteAt(25, 2, "Define List Output Text");
  EscPressed = false;
  DisplayOnly = true;
  if (!TextScreenPass(work)) return false;
  DisplayOnly = false;
  return TextScreenPass(work);
}

struct FieldItem {
  int col, row;
  const char* label;
};

constexpr FieldItem kFieldItems[kClientFieldCount] = {
    {2, 4, "Customer name( Row,Col ): "}, {2, 6, "Reference no.( Row,Col ): "},
    {2, 8, "Bus. phone   ( Row,Col ): "}, {2, 10, "Fax phone    ( Row,Col ): "},
    {2, 12, "Home phone   ( Row,Col ): "}, {2, 14, "Address1     ( Row,Col ): "},
    {2, 16, "Address2     ( Row,Col ): "}, {2, 18, "Address3     ( Row,Col ): "},
    {2, 20, "Contact      ( Row,Col ): "}, {40, 4, "Entry date   ( Row,Col ): "},
    {40, 6, "Remarks1     ( Row,Col ): "}, {40, 8, "Remarks2     ( Row,Col ): "},
    {40, 10, "Remarks3     ( Row,Col ): "},
};

// How stage 3 ended.
enum class PositionsEnd { kDone, kBackToText, kEsc };

// One pass over "Define List Field Positions".
PositionsEnd PositionsScreenPass(ListFormat* work) {
  int item = 0;
  while (item < kClientFieldCount) {
    if (!DisplayOnly) {
      ShowHelpLine(item == 0 ? "Press UPARROW to define list output text, F1 when done, ESC to exit"
                             : "Press F1 when done, ESC to exit");
    }
    const FieldItem& f = kFieldItems[item];
    const ItemExit exit = EditPosition(f.col, f.row, f.label, &work->positions[item], nullptr, false);
    if (exit == ItemExit::kEsc) return PositionsEnd::kEsc;
    if (exit == ItemExit::kUp && item == 0) return PositionsEnd::kBackToText;
    item = exit == ItemExit::kUp ? item - 1 : item + 1;
  }
  return PositionsEnd::kDone;
}

// Stage 3, both passes.
PositionsEnd DefineFieldPositions(ListFormat* work) {
  ClrScr();
  WriteAt(26, 2, "Define List Field Positions");
  EscPressed = false;
  DisplayOnly = true;
  PositionsScreenPass(work);
  DisplayOnly = false;
  return PositionsScreenPass(work);
}

// Asks the digit to save under, and whether to replace its files. The
// digit, or 0 after Esc.
char AskSaveDigit() {
  for (;;) {
    ShowHelpLine("File number (0-9)? ");
    uint8_t key = 0;
    do {
      key = AskChar(static_cast<uint8_t>(CurrentFormatNo));
      if (key == keys::kExtended) ReadKey();
    } while (!IsDigit(key) && key != keys::kEsc);
    if (key == keys::kEsc) return 0;
    WriteChar(key);
    const char d = static_cast<char>(key);
    if (!FileExists(ListPositionsFileName(d))) return d;
    ShowHelpLine(std::string("List format file ") + d + " exists, is this a replacement (Y/N)? ");
    const uint8_t answer = AskChar('N');
    if (answer == keys::kExtended) ReadKey();
    if (answer == 'Y' || answer == 'y') {
      WriteChar('Y');
      return d;
    }
  }
}

// How the final question ended.
enum class ChoiceEnd { kDone, kCancel };

// Stage 4.
ChoiceEnd FinalChoice(const ListFormat& work) {
  for (;;) {
    ShowHelpLine("(S)ave changes, (U)se for this session, (C)ancel or ESC to exit: ");
    uint8_t scan = 0;
    const uint8_t key =
        UpperCaseChar(ReadDialogKey(&scan));
    if (key == keys::kEsc) return ChoiceEnd::kDone;
    if (key == 'U') {
      SetCurrentListFormat(work);
      Notice("New list format set for this session only!", false);
      return ChoiceEnd::kDone;
    }
    if (key == 'C') {
      Notice("New list format cancelled!", false);
      return ChoiceEnd::kCancel;
    }
    if (key != 'S') continue;
    const char d = AskSaveDigit();
    if (d == 0) return ChoiceEnd::kDone;
    if (!SaveListFormat(d, work)) {
      Notice(std::string(kErrorPrefix) + "List format file " + d + " could not be saved!", true);
      continue;
    }
    SetCurrentListFormat(work);
    Notice("New list format saved!", false);
    return ChoiceEnd::kDone;
  }
}

// Stages 2 to 4 over a working copy of the current format.
void EditListFormat() {
  ListFormat work = CurrentListFormat();
  for (;;) {
    if (!DefineOutputText(&work)) return;
    const PositionsEnd end = DefineFieldPositions(&work);
    if (end == PositionsEnd::kEsc) return;
    if (end == PositionsEnd::kBackToText) continue;
    if (FinalChoice(work) == ChoiceEnd::kDone) return;
    work = CurrentListFormat();
  }
}

}  // namespace

void DefineListFormats() {
  if (ChooseStartFormat()) EditListFormat();
  DisplayOnly = false;
  EscPressed = false;
  ShowHelpLine("");
}

}  // namespace folix

// The masked field editor: masks, keys, flags, stored and shown forms.
#include "input/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dates.h"
#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "support/headless.h"
#include "support/present_log.h"

namespace folix {
namespace {

// Field drawn by the cases: label at (1, 5), the field from column 8.
constexpr int kRow = 5;
// Follows from the label: it starts in column 1 and kLabel is 7 characters long, so the field
// begins at 1 + 7 = 8. Change both together, or FieldCells reads the wrong cells.
constexpr int kFieldColumn = 8;
constexpr char kLabel[] = "Field: ";

// One row of the table is one run of EditField: the first part sets up the value, the flags and
// the keys, the rest is what must be true once the field has been left.
struct EditCase {
  // Used as the test's name as well, so it must be unique and hold just letters and digits.
  const char* name;
  // Letters are places for input, other characters are literals that are drawn but not typed over.
  // An empty mask is allowed: such a field stores nothing and is left by a key such as Esc.
  const char* mask;
  // May be shorter or longer than the mask has letters. On acceptance "ab" is filled up to five
  // places for CCCCC, and "abcdef" is cut to "abc" for CCC.
  std::string start;
  const char* flags;  // set before the field: clear must find zeros display esc
  // Plain text is typed as it stands, in UTF-8. Names in angle brackets are single keys, <U+D8> is
  // a character given by its number and <byte 1> a raw byte.
  const char* keys;
  // Literals are left out of it: 416-555-1234 is stored as 4165551234. File names are the
  // exception, since they keep their dot and lose their blanks, as in "AB.TXT". After Esc it must
  // equal the start value exactly, without even blanks added at the end.
  std::string stored;
  // As long as the mask, literals included, and so often different from the stored form: with
  // "zeros" a stored "   12" is shown as "00012", and the date 19920228 as "1992/02/28".
  std::string shown;      // the cells of the field after it was left
  const char* leave;      // the flags set afterwards, see FlagsText
  // An empty string also demands that the bell stayed silent, so a row cannot leave out a message
  // it causes.
  const char* message;    // the code shown last, or "" for none
};

// GoogleTest finds this through the namespace of EditCase, so it must stay next to the type.
// Without it a failure would print the bytes of the struct instead of the case's name.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

bool Has(const char* flags, const char* word) {
  // Blanks around both the list and the word make only whole words match, and let the first and
  // last word be found like those in the middle.
  const std::string f = std::string(" ") + flags + " ";
  return f.find(std::string(" ") + word + " ") != std::string::npos;
}

// The flags the editor reports, as words in a fixed order.
std::string FlagsText() {
  std::string out;
  // Puts a blank between words only, never at either end, because the result is compared with the
  // table's text as a whole. An unexpected flag therefore fails a case just as a missing one does.
  auto add = [&](bool on, const char* word) {
    if (!on) return;
    if (!out.empty()) out += ' ';
    out += word;
  };
  // Tells whether the value was stored on leaving. Typing x and then Up gives "accepted up
  // changed" in an ordinary field, but "up" alone in find mode, where the old value stays.
  add(FieldAccepted, "accepted");
  add(EscPressed, "esc");
  add(UpPressed, "up");
  add(DownPressed, "down");
  add(F1Pressed, "f1");
  add(CtrlHomePressed, "chome");
  add(CtrlEndPressed, "cend");
  // Blanks added at the end do not count as a change: "ab" stored as "ab   " is reported without
  // this word. Cutting "abcdef" to "abc" does count, and so does a blank delay stored as "    0".
  add(FieldChanged, "changed");
  // Both a setting and a result: a case that starts with "display" still has it afterwards, and F1
  // switches it on when the field is accepted.
  add(DisplayOnly, "display");
  return out;
}

// The bytes of the field's cells on screen.
std::string FieldCells(const Headless& h, size_t width) {
  std::string cells;
  for (size_t i = 0; i < width; ++i) {
    // The screen holds code page 437 bytes, so an é read here is the single byte 82 and the
    // expected text in the table is written that way.
    cells += static_cast<char>(h.CharAt(kFieldColumn + static_cast<int>(i), kRow));
  }
  return cells;
}

// Holds no state of its own. The editor's flags are globals, so each test sets them in its body.
class FieldEditorTest : public ::testing::TestWithParam<EditCase> {};

// Sets every input flag, queues the keys, runs one field to its end and then compares the value,
// the cells, the flags, the unread keys and the message, in that order.
TEST_P(FieldEditorTest, EditsAsTheMaskSays) {
  const EditCase& c = GetParam();
  Headless h;
  ResetColorState();
  ResetScreenKitState();
  ErrorDelay = 0;  // messages stay on the line, so the test can read them
  // These globals outlive a case. Each is assigned whether its word is present or not, so that
  // nothing set by an earlier case, such as DisplayOnly after F1, reaches this one.
  DisplayOnly = Has(c.flags, "display");
  ClearOnType = Has(c.flags, "clear");
  MustEnter = Has(c.flags, "must");
  FindMode = Has(c.flags, "find");
  RefNoZeros = Has(c.flags, "zeros");
  // Set beforehand, this makes EditField draw the field and return without reading a key, which
  // EscAlreadySetOnlyDraws relies on.
  EscPressed = Has(c.flags, "esc");
  // An input left over from an earlier case would otherwise show up as "changed" in FlagsText.
  FieldChanged = false;
  // All keys are queued before the field runs, so a row must contain whatever is needed to leave
  // it: a key such as Enter or Esc, or enough characters to fill the mask.
  h.Keys(c.keys);
  // EditField works on this copy through a reference, and the table's row stays unchanged for the
  // comparison.
  std::string value = c.start;
  h.Run([&] { EditField(1, kRow, kLabel, c.mask, value); });
  EXPECT_EQ(value, c.stored);
  // The width is that of the whole mask: ten stored digits of NNN-NNN-NNNN take up twelve cells.
  EXPECT_EQ(FieldCells(h, std::string(c.mask).size()), c.shown);
  EXPECT_EQ(FlagsText(), c.leave);
  // Unread keys mean that the field was left too early. This is what proves that "abc" in CCC is
  // accepted by its third letter and not before, as no Enter follows it.
  EXPECT_EQ(h.Platform().StepsLeft(), 0u) << "keys left unread";
  if (*c.message == '\0') {
    EXPECT_EQ(h.Bells(), 0) << h.RowText(25);
  } else {
    // How often the bell rings is left open here; FieldRefusalTest counts it exactly.
    EXPECT_GE(h.Bells(), 1);
    // The table names messages by code and the text is looked up, so rewording a message does not
    // touch the cases.
    EXPECT_TRUE(h.Contains(kErrorPrefix + MessageText(c.message))) << h.RowText(25);
  }
}

// The round brackets matter: with braces this would be a string of two characters, byte 5 and a
// blank. It stands before the table because the rows copy it while they are being initialised, in
// the order of the file.
const std::string kBlank5(5, ' ');
// Ten digits of the number and five of the extension are stored, 15 in all, while the mask covers
// 21 cells with its dashes and " ex:".
const char kPhone[] = "NNN-NNN-NNNN ex:NNNNN";

const EditCase kTextCases[] = {
    {"TypedAndEntered", "CCCCC", "", "", "ab<Enter>", "ab   ", "ab   ", "accepted changed", ""},
    {"AccentedLetterStoredAsCp437", "CCCCCC", "", "", "Côté<Enter>", "C\x93t\x82  ",
     "C\x93t\x82  ", "accepted changed", ""},
    {"SharpSStoredAs225", "CCCCCCC", "", "", "Stra\xC3\x9F" "e<Enter>", "Stra\xE1" "e ",
     "Stra\xE1" "e ", "accepted changed", ""},
    {"SharpSNotAFileNameChar", "FFFFFFFF", "", "", "\xC3\x9F<Esc>", "", "        ", "esc", "FIL"},
    {"CharacterWithoutCp437FormInANumber", "NNNNN", "", "", "<U+D8><Esc>", "", kBlank5, "esc",
     "NUM"},
    {"ShortValueFilledUp", "CCCCC", "ab", "", "<Enter>", "ab   ", "ab   ", "accepted", ""},
    {"LongValueCut", "CCC", "abcdef", "", "<Enter>", "abc", "abc", "accepted changed", ""},
    {"CursorStartsOnFirstText", "CCCCC", "  abc", "", "x<Enter>", "  xbc", "  xbc",
     "accepted changed", ""},
    {"ClearOnTypeBlanksFirst", "CCCCC", "hello", "clear", "x<Enter>", "x    ", "x    ",
     "accepted changed", ""},
    {"ArrowCancelsClearOnType", "CCCCC", "hello", "clear", "<Right><Left>x<Enter>", "xello",
     "xello", "accepted changed", ""},
    {"EscNeverStores", "CCCCC", "hello", "", "xyz<Esc>", "hello", "hello", "esc", ""},
    {"CtrlHomeUndoes", "CCCCC", "hello", "", "xy<Del><Ctrl-Home><Enter>", "hello", "hello",
     "accepted", ""},
    {"Backspace", "CCCCC", "abcde", "", "<Right><Right><Bksp><Enter>", "acde ", "acde ",
     "accepted changed", ""},
    {"BackspaceAtStartDoesNothing", "CCCCC", "abcde", "", "<Bksp><Enter>", "abcde", "abcde",
     "accepted", ""},
    {"Del", "CCCCC", "abcde", "", "<Del><Enter>", "bcde ", "bcde ", "accepted changed", ""},
    {"InsLetsTheLastFallOff", "CCCCC", "abcde", "", "<Ins><Enter>", " abcd", " abcd",
     "accepted changed", ""},
    {"CtrlUBlanksAll", "CCCCC", "abcde", "", "<Right><Ctrl-U>x<Enter>", "x    ", "x    ",
     "accepted changed", ""},
    {"CtrlLeftBlanksToCursor", "CCCCC", "abcde", "", "<Right><Right><Ctrl-Left><Enter>",
     "   de", "   de", "accepted changed", ""},
    {"CtrlRightBlanksFromCursor", "CCCCC", "abcde", "", "<Right><Ctrl-Right><Enter>",
     "a    ", "a    ", "accepted changed", ""},
    {"EndGoesAfterTheText", "CCCCCCCC", "ab", "", "<End>x<Enter>", "abx     ", "abx     ",
     "accepted changed", ""},
    {"EndOnFullValue", "CCC", "abc", "", "<End>x", "abx", "abx", "accepted changed", ""},
    {"HomeGoesToStart", "CCCCC", "abcde", "", "<End><Home>x<Enter>", "xbcde", "xbcde",
     "accepted changed", ""},
    {"TypingPastTheEndAccepts", "CCC", "", "", "abc", "abc", "abc", "accepted changed", ""},
    {"RightPastTheEndAccepts", "CCC", "abc", "", "<Right><Right><Right>", "abc", "abc",
     "accepted", ""},
    {"LeftAtStartStays", "CCC", "abc", "", "<Left>x<Enter>", "xbc", "xbc", "accepted changed",
     ""},
    {"UpAccepts", "CCC", "abc", "", "x<Up>", "xbc", "xbc", "accepted up changed", ""},
    {"DownAccepts", "CCC", "abc", "", "<Down>", "abc", "abc", "accepted down", ""},
    {"F1AcceptsAndSetsDisplayOnly", "CCC", "abc", "", "x<F1>", "xbc", "xbc",
     "accepted f1 changed display", ""},
    {"DisplayOnlyReadsNoKey", "CCCCC", "ab", "display", "", "ab", "ab   ", "display", ""},
    {"EscAlreadySetOnlyDraws", "CCCCC", "ab", "esc", "", "ab", "ab   ", "esc", ""},
    {"TrailingBlanksAreNoChange", "CCCCC", "ab", "", "<Enter>", "ab   ", "ab   ", "accepted",
     ""},
    {"OtherKeysDoNothing", "CCC", "abc", "", "<F2><Tab><byte 1><PgUp><Enter>", "abc", "abc",
     "accepted", ""},
    // Find mode.
    {"FindModeUpLeavesWithoutStoring", "CCC", "abc", "find", "x<Up>", "abc", "abc", "up", ""},
    {"FindModeDownAccepts", "CCC", "abc", "find", "x<Down>", "xbc", "xbc",
     "accepted down changed", ""},
    {"FindModeCtrlHome", "CCC", "abc", "find", "x<Ctrl-Home>", "abc", "abc", "chome", ""},
    {"FindModeCtrlEnd", "CCC", "abc", "find", "x<Ctrl-End>", "abc", "abc", "cend", ""},
    {"FindModeCtrlHomeInADateFieldLeaves", "YYYY/MM/DD", "19920228", "find",
     "<PgDn><Ctrl-Home>", "19920228", "1992/02/28", "chome", ""},
    // MustEnter.
    {"MustEnterRefusesBlank", "CCC", "", "must", "<Enter>x<Enter>", "x  ", "x  ",
     "accepted changed", "MUS"},
    {"MustEnterRefusedF1IsWithdrawn", "CCC", "", "must", "<F1>x<Enter>", "x  ", "x  ",
     "accepted changed", "MUS"},
    {"MustEnterRefusedDownIsWithdrawn", "CCC", "", "must", "<Down>x<Up>", "x  ", "x  ",
     "accepted up changed", "MUS"},
    {"MustEnterEscStillLeaves", "CCC", "", "must", "<Esc>", "", "   ", "esc", ""},
    {"MustEnterWithoutMaskLettersWaitsForAKey", "", "", "must", "<Enter><Esc>", "", "", "esc",
     "MUS"},
    {"WithoutMaskLettersTypingStoresNothing", "", "", "find", "88888888888888888888888<Esc>", "",
     "", "esc", ""},
    // Mask letters.
    {"AlphaRefuses", "AAA", "", "", "1a<Enter>", "a  ", "a  ", "accepted changed", "ALP"},
    {"IntTakesSigns", "III", "", "", "x-5<Enter>", "-5 ", "-5 ", "accepted changed", "INT"},
    {"LogicalTakesTF", "LL", "", "", "xtF", "tF", "tF", "accepted changed", "LOG"},
    {"NumericRefuses", "NNNNN", "", "", "a12<Enter>", "12   ", "12   ", "accepted changed",
     "NUM"},
    {"RefusedCharacterKeepsClearOnType", "NNNNN", "12345", "clear", "a7<Enter>", "7    ",
     "7    ", "accepted changed", "NUM"},
    {"NumericKeepsWhatWasTyped", "NNNNN", "", "", "00000", "00000", "00000",
     "accepted changed", ""},
    {"FileNameRefusesStar", "FFFFFFFF", "", "", "a*b<Enter>", "AB", "AB      ",
     "accepted changed", "FIL"},
    {"FileNameRefusesBlank", "FFFFFFFF", "", "", "a b<Enter>", "AB", "AB      ",
     "accepted changed", "FIL"},
    {"DatabaseNameUpperCasedBlanksRemoved", "FFFFFFFF", "", "", "my<Right>db<Enter>", "MYDB",
     "MY DB   ", "accepted changed", ""},
    {"FileNameDotRefusedInPlainName", "FFFFFFFF", "", "", "a.<Enter>", "A", "A       ",
     "accepted changed", "FIL"},
    // RefNo.
    {"RefNoShownWithZeros", "RRRRR", "   12", "zeros", "<Enter>", "   12", "00012", "accepted",
     ""},
    {"RefNoEditedInDisplayForm", "RRRRR", "   12", "zeros", "3<Enter>", "   32", "00032",
     "accepted changed", ""},
    {"RefNoFiveDigitsAccept", "RRRRR", kBlank5, "clear", "12345", "12345", "12345",
     "accepted changed", ""},
    {"RefNoStoredRightAligned", "RRRRR", kBlank5, "clear", "42<Enter>", "   42", "   42",
     "accepted changed", ""},
    {"RefNoTooBigGoesBack", "RRRRR", "   12", "clear", "70000<Esc>", "   12", "   12", "esc",
     "REF"},
    {"RefNoAfterRefusalClearsAgain", "RRRRR", "   12", "clear", "70000" "9<Enter>", "    9",
     "    9", "accepted changed", "REF"},
    {"RefNoZeroRefused", "RRRRR", "   12", "clear", "0<Enter><Esc>", "   12", "   12", "esc",
     "REF"},
    {"RefNoBlankRefused", "RRRRR", kBlank5, "", "<Enter><Esc>", kBlank5, kBlank5, "esc", "REF"},
    {"RefNoDamagedValueRefused", "RRRRR", "ab  1", "", "<Enter><Esc>", "ab  1", "ab  1", "esc",
     "REF"},
    {"RefNoPgDn", "RRRRR", "   12", "", "<PgDn><Enter>", "   13", "   13", "accepted changed",
     ""},
    {"RefNoPgDnWithZeros", "RRRRR", "   12", "zeros", "<PgDn><PgDn><Enter>", "   14", "00014",
     "accepted changed", ""},
    {"RefNoPgUpStopsAt1", "RRRRR", "    2", "", "<PgUp><PgUp><PgUp><Enter>", "    1", "    1",
     "accepted changed", ""},
    {"RefNoPgDnStopsAt65535", "RRRRR", "65535", "", "<PgDn><Enter>", "65535", "65535",
     "accepted", ""},
    {"RefNoPgDnOnBlank", "RRRRR", kBlank5, "", "<PgDn><Enter>", "    1", "    1",
     "accepted changed", ""},
    {"RefNoCtrlEnd", "RRRRR", "   12", "", "<Ctrl-End><Enter>", "65535", "65535",
     "accepted changed", ""},
    // Delays and amounts.
    {"DelayCursorOnFirstDigit", "RNNNN", " 1500", "", "2<Enter>", " 2500", " 2500",
     "accepted changed", ""},
    {"DelayOfZeroBlankedByFirstKey", "RNNNN", "    0", "", "25<Enter>", "   25", "   25",
     "accepted changed", ""},
    {"DelayBlankStoredAsZero", "RNNNN", kBlank5, "", "<Enter>", "    0", "    0",
     "accepted changed", ""},
    {"AmountFirstDecimalZero", "RNNNN.NN", "", "", "12<Enter>", "   1200", "   12.00",
     "accepted changed", ""},
    // Dates.
    {"DatePgDnLeapDay", "YYYY/MM/DD", "19920228", "", "<PgDn><Enter>", "19920229", "1992/02/29",
     "accepted changed", ""},
    {"DatePgDnTwiceIntoMarch", "YYYY/MM/DD", "19920228", "", "<PgDn><PgDn><Enter>", "19920301",
     "1992/03/01", "accepted changed", ""},
    {"DatePgUpIntoLastYear", "YYYY/MM/DD", "19930101", "", "<PgUp><Enter>", "19921231",
     "1992/12/31", "accepted changed", ""},
    {"DatePgUpOnImpossibleDate", "YYYY/MM/DD", "19920230", "", "<PgUp><Esc>", "19920230",
     "1992/02/30", "esc", "DAT"},
    {"DatePgDnOnBlankDate", "YYYY/MM/DD", "        ", "", "<PgDn><Esc>", "        ",
     "    /  /  ", "esc", "DAT"},
    {"DatePgDnPastYear9999Refused", "YYYY/MM/DD", "99991231", "", "<PgDn><Esc>", "99991231",
     "9999/12/31", "esc", "DAT"},
    {"DateCtrlEndToday", "YYYY/MM/DD", "        ", "", "<Ctrl-End><Enter>", "20240115",
     "2024/01/15", "accepted changed", ""},
    {"DateCtrlEndInFindModeIsToday", "YYYY/MM/DD", "        ", "find", "<Ctrl-End><Enter>",
     "20240115", "2024/01/15", "accepted changed", ""},
    {"DateSlashJumpsToMonth", "YYYY/MM/DD", "19920228", "", "/03<Enter>", "19920328",
     "1992/03/28", "accepted changed", ""},
    {"DateImpossibleRefused", "YYYY/MM/DD", "", "", "19921301<Ctrl-Home><Enter>", "        ",
     "    /  /  ", "accepted", "DAT"},
    {"DatePartlyBlankRefused", "YYYY/MM/DD", "", "", "1992<Enter><Esc>", "", "    /  /  ",
     "esc", "DAT"},
    {"DateBlankPasses", "YYYY/MM/DD", "        ", "", "<Enter>", "        ", "    /  /  ",
     "accepted", ""},
    {"DateBlankRefusedWhenMustEnter", "YYYY/MM/DD", "        ", "must", "<Enter><Esc>",
     "        ", "    /  /  ", "esc", "MUS"},
    {"SearchDateHasNoDateCheck", "NNNN/NN/NN", "", "", "19921399", "19921399", "1992/13/99",
     "accepted changed", ""},
    // Telephone numbers.
    {"PhoneDashJumpsToExchange", kPhone, "", "", "12-555<Enter>", "12 555         ",
     "12 -555-     ex:     ", "accepted changed", ""},
    {"PhoneTypedWithItsDashes", "NNN-NNN-NNNN", "", "", "416-555-1234", "4165551234",
     "416-555-1234", "accepted changed", ""},
    {"PhoneSecondDashFromTheAreaCodeGoesToExchange", "NNN-NNN-NNNN", "", "", "4-5-6<Enter>",
     "4  5  6   ", "4  -5  -6   ", "accepted changed", ""},
    {"PhoneDashInTheLastPartStays", "NNN-NNN-NNNN", "", "", "416-555-12-9<Enter>",
     "416555129 ", "416-555-129 ", "accepted changed", ""},
    {"PhoneDashAfterTheNumberGoesToTheExtension", kPhone, "", "", "416-555-1234-12<Enter>",
     "416555123412   ", "416-555-1234 ex:12   ", "accepted changed", ""},
    {"PhoneTypedAsPrinted", kPhone, "", "", "416-555-1234 ex:12<Enter>", "416555123412   ",
     "416-555-1234 ex:12   ", "accepted changed", ""},
    {"DateTypedWithItsSlashes", "YYYY/MM/DD", "", "", "1992/02/15", "19920215", "1992/02/15",
     "accepted changed", ""},
    {"PhoneColonGoesToTheExtension", kPhone, "", "", "416:12<Enter>", "416       12   ",
     "416-   -     ex:12   ", "accepted changed", ""},
    {"PhoneBlankJumpsToTheExtension", kPhone, "", "", "4 7<Enter>", "4         7    ",
     "4  -   -     ex:7    ", "accepted changed", ""},
    {"PhoneLetterRefused", "NNN-NNN-NNNN", "", "", "4a1<Enter>", "41        ",
     "41 -   -    ", "accepted changed", "NUM"},
    // List-format positions.
    {"PositionsShownRightAligned", "NN,NN", "", "", "5<Right>12", "5 12", " 5,12",
     "accepted changed", ""},
    {"PositionsCommaJumps", "NN,NN", "", "", "7,3<Enter>", "7 3 ", " 7, 3", "accepted changed",
     ""},
    // List output file names.
    {"ListFileSplitForEditing", "FFFFFFFF.FFF", "AB.TXT", "", "<Enter>", "AB.TXT",
     "AB      .TXT", "accepted", ""},
    {"ListFileDotJumpsToExtension", "FFFFFFFF.FFF", "", "", "out.lst", "OUT.LST",
     "OUT     .LST", "accepted changed", ""},
    {"ListFileBlankExtensionHasNoDot", "FFFFFFFF.FFF", "AB.TXT", "", ".<Ctrl-Right><Enter>",
     "AB", "AB      .   ", "accepted changed", ""},
    {"ListFileBlankNameRefused", "FFFFFFFF.FFF", "", "", ".txt<Esc>", "", "        .   ", "esc",
     "FIL"},
    {"ListFileFullName", "FFFFFFFF.FFF", "DEFAULT.LST", "", "<Enter>", "DEFAULT.LST",
     "DEFAULT .LST", "accepted", ""},
};

// The generated test names come from the rows, so two rows with the same name would stop the suite
// from registering properly.
INSTANTIATE_TEST_SUITE_P(Cases, FieldEditorTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A character a free-text field cannot store (above 176, ß aside, or one
// without a code page 437 form) is named on the message line, once for a
// run of such keys in a row; the keys typed after it are kept.
struct RefusalCase {
  const char* name;
  const char* keys;
  // Filled up with blanks to the twelve places of the mask, so "ster" is followed by eight of
  // them.
  std::string stored;
  // Looked for anywhere in the message line. In a case with 0 times it is the text that must not
  // come up.
  const char* message;  // what the message line says, in code page 437
  // Stands for the bell as well, which must ring once for each time the message comes up.
  int times;            // how often it comes up
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Separate from FieldEditorTest because it needs every screen shown on the way, not just the last
// one.
class FieldRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Types into a free-text field while PresentLog records the screens and the bell, then counts from
// those screens how often the message appeared.
TEST_P(FieldRefusalTest, IsNamedOncePerRun) {
  const RefusalCase& c = GetParam();
  Headless h;
  PresentLog log;
  ResetColorState();
  ResetScreenKitState();
  log.AddKeys(c.keys);
  std::string value;
  // Twelve places are more than any case fills, so each field is left by its Enter and not by a
  // last character. The longest values have eleven letters.
  h.Run([&] { EditField(1, kRow, kLabel, "CCCCCCCCCCCC", value); });
  EXPECT_EQ(value, c.stored);
  int times = 0;
  // Remembers whether the screen before had the message. Only a change from absent to present
  // counts, so a message that stays up over several screens is counted once.
  bool showing = false;
  for (const ScreenImage& screen : log.Presented()) {
    // The row is compared as raw code page 437 bytes, which is why kBox can contain the byte C8
    // itself.
    const bool now = RawRow(screen, 25).find(c.message) != std::string::npos;
    if (now && !showing) ++times;
    showing = now;
  }
  EXPECT_EQ(times, c.times);
  // Checked apart from the screens: a bell without a new message, or a message without a bell,
  // makes one of the two counts differ.
  EXPECT_EQ(log.BellCount(), c.times);
  EXPECT_EQ(log.StepsLeft(), 0u) << "keys left unread";
  // The message must be gone by the time the field is left, unlike in the cases above, where it
  // stays up to be read.
  EXPECT_FALSE(ErrorShown);
}

// A character without a code page 437 form cannot be drawn on the message line, so it is named by
// its number.
const char kOslash[] = "Character U+00D8 is not in the PC character set and cannot be stored";
// Byte 200 is C8 in hex. It has a form on the screen, so the message shows the character itself
// between quotes.
const char kBox[] = "Character \"\xC8\" cannot be stored in this field";

// A key that is stored ends a run: in a, U+D8, b, U+D8, c the b separates two refusals, which
// gives 2, while three U+D8 in a row give 1. The last case expects 0, as ß is stored as E1
// although that byte is 225 and so above 176.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRefusalTest,
    ::testing::Values(
        RefusalCase{"Oslash", "<U+D8>ster<Enter>", "ster        ", kOslash, 1},
        RefusalCase{"DrawingCharacter", "ab<byte 200>c<Enter>", "abc         ", kBox, 1},
        RefusalCase{"RunOfThreeOneMessage", "<ahead>a<U+D8><U+D8><U+D8>b</ahead><Enter>",
                    "ab          ", kOslash, 1},
        RefusalCase{"TwoRunsTwoMessages", "a<U+D8>b<U+D8>c<Enter>", "abc         ", kOslash, 2},
        RefusalCase{"PastedWithRefusalsKeepsTheRest", "<ahead><U+D8>ster Stra\xC3\x9F" "e</ahead><Enter>",
                    "ster Stra\xE1" "e ", kOslash, 1},
        RefusalCase{"SharpSIsTaken", "K\xC3\xB6nigstra\xC3\x9F" "e<Enter>",
                    "K\x94nigstra\xE1" "e ", kOslash, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace folix

// The entry form on its own: the special search's pattern form (mode 5)
// and the flags the form leaves behind.
#include <gtest/gtest.h>

#include "input/field_editor.h"
#include "input/messages.h"
#include "records/entry_form.h"
#include "records/forms_test_util.h"
#include "screen/boxes.h"
#include "shell/folix_main.h"
#include "store/client_record.h"

namespace folix {
namespace {

// Runs the search form over a blank record with `keys`; the work window is
// the whole screen (no top line).
void RunSearchForm(Headless& h, const std::string& keys) {
  h.Keys(keys);
  h.Run([] {
    BlankRecord(&CurrentRecord);
    CurrentRecNo = 42;
    ResetWorkWindow();
    EntryForm(kSearchForm);
  });
}

TEST(EntryForm, TheSearchFormTakesPatternsAndStoresNothing) {
  Headless h;
  // A blank name is allowed; the RefNo takes digits without a range check,
  // the date digits without a date check.
  RunSearchForm(h, "<Enter>0001<Enter><Down><Down><Down><Down><Down><Down><Down><Down>"
                   "2024<F1>");
  EXPECT_FALSE(EscPressed);
  EXPECT_TRUE(FieldAccepted);
  EXPECT_EQ(CurrentRecord.Name.Text(), std::string(56, ' '));
  EXPECT_EQ(CurrentRecord.RefNo.Text(), "0001 ");
  EXPECT_EQ(CurrentRecord.EntryDate.Text(), "2024    ");
  EXPECT_FALSE(ErrorShown);
  // No status line and no record number on the search form.
  EXPECT_EQ(h.RowText(1), "");
  EXPECT_FALSE(h.Contains("Record Number"));
  EXPECT_TRUE(h.Contains("EntryDate (YYYY/MM/DD):"));
  EXPECT_FALSE(DisplayOnly);  // F1 drew the rest; the form puts it back
}

TEST(EntryForm, EscInTheSearchFormLeavesTheRecordAsItWas) {
  Headless h;
  RunSearchForm(h, "smi<Enter><Esc>");
  EXPECT_TRUE(EscPressed);
  EXPECT_EQ(CurrentRecord.Name.Text().substr(0, 4), "smi ");
  EXPECT_EQ(CurrentRecord.RefNo.Text(), "     ");
}

TEST(EntryForm, LeavingTheFindFormPutsFindModeBack) {
  Headless h;
  ImportClients("CLIENTS", std::string(kCsvHeader) + "Solo,9,,,,,,,,2024-01-01,,,\n");
  // Esc in the find form, Esc at the order question: back in the main menu
  // the field editor must not be left in find mode for other screens.
  h.Keys("4N<Esc><Esc>0");
  ASSERT_EQ(h.RunMain(FolixMain, {"CLIENTS"}), 0);
  EXPECT_FALSE(FindMode);
}

}  // namespace
}  // namespace folix

// Opening the current database with its repair, on the screen.
#include "shell/database_repair.h"

#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/database_files.h"
#include "store/open_and_repair.h"
#include "utility/rebuild_indexes.h"

namespace folix {

namespace {

// What the user sees of the steps of OpenAndRepair.
class ScreenRepairListener : public RepairListener {
 public:
  void IndexNotOpened(SortOrder order) override {
    switch (order) {
      case SortOrder::kRefNo: ShowCodedMessage("OPR"); break;
      case SortOrder::kDate: ShowCodedMessage("OPD"); break;
      case SortOrder::kName: ShowCodedMessage("OPN"); break;
      case SortOrder::kDeleted: break;
    }
  }

  StoreStatus RebuildIndexes(const DatabaseFiles& files, std::string_view base,
                             bool stale) override {
    // Indexes left stale must not stay in use: the repair goes through.
    folix::RebuildIndexes(/*stoppable=*/false);
    PaintBackground(BackgroundPattern);
    return StoreOutcome::kDone;
  }
};

}  // namespace

bool OpenAndRepairCurrent(std::string_view base, OpenOutcome* outcome) {
  ScreenRepairListener listener;
  const RepairReport report = OpenAndRepair(CurrentDatabaseFiles(), base, listener);
  if (outcome != nullptr) *outcome = report.opened;
  if (!report.opened.data_opened) return false;
  if (report.Repaired()) ShowNotice(kRepairedNotice, kAlignCentre, true, ErrorDelay);
  return true;
}

}  // namespace folix

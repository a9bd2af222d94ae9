// Opening a database and repairing what was left stale.
#include "store/open_and_repair.h"

#include "store/close_mark.h"
#include "store/database_survey.h"
#include "store/index_rebuild.h"
#include "store/store_guard.h"

namespace folix {

namespace {

// True when all three indexes are sound and hold what the survey says.
bool IndexesMatch(const DatabaseFiles& files, const DataSurvey& survey) {
  return IndexMatches(files.ref_index, survey.ref_entries) &&
         IndexMatches(files.date_index, survey.date_entries) &&
         IndexMatches(files.name_index, survey.name_entries);
}

// Steps 3 to 5 on the opened files; `missing` when an index did not open.
StoreStatus Repair(const DatabaseFiles& files, std::string_view base, bool missing,
                   RepairListener& listener, RepairReport& report) {
  // The survey is taken before the repair, and its entries are still what the indexes are compared
  // with further down.
  DataSurvey survey = SurveyDataFile(files.data);
  report.data_repairs = RepairDataFile(files.data, survey);
  report.free_chain_repaired = report.data_repairs.chain_repaired;
  const DataRepairs& done = report.data_repairs;
  // A cut tail, a cleared root page and freed records share one call to the listener. The chain
  // has its own, so a run that did both is told twice, in this order.
  if (done.tail_cut || done.root_cleared || done.never_written_freed > 0) {
    listener.DataFileRepaired(done);
  }
  if (done.chain_repaired) listener.FreeChainRepaired();
  // With an index missing nothing is compared and indexes_stale stays false, even if another index
  // is out of step: the rebuild replaces all three anyway, and the listener hears `stale` false.
  if (!missing && !IndexesMatch(files, survey)) report.indexes_stale = true;
  if (missing || report.indexes_stale) {
    const StoreStatus rebuilt = listener.RebuildIndexes(files, base, report.indexes_stale);
    // A failed rebuild leaves before the flush, with indexes_rebuilt still false.
    if (!rebuilt.Done()) return rebuilt;
    report.indexes_rebuilt = true;
  }
  if (report.data_repairs.Any() || report.indexes_rebuilt) return FlushDatabaseFiles(files);
  return StoreOutcome::kDone;
}

}  // namespace

ReadingCheck CheckForReading(const DatabaseFiles& files, std::string_view base,
                             const OpenOutcome& opened, bool writer_open) {
  ReadingCheck check;
  // The mark spares the survey only when no writer is open and all the files opened; check.survey
  // then stays empty.
  if (!writer_open && opened.AllOpened() && ClosedInOrder(base)) {
    check.closed_in_order = true;
    check.indexes_sound = true;
    return check;
  }
  check.survey = SurveyDataFile(files.data);
  // The && order matters for cost: the indexes are compared only once the data file itself has
  // proved sound.
  check.indexes_sound = !writer_open && opened.AllOpened() &&
                        DataFileSound(files.data, check.survey) &&
                        IndexesMatch(files, check.survey);
  // A reader that walks the indexes has no use for the survey, so its entries are dropped here.
  if (check.indexes_sound) check.survey = DataSurvey{};
  return check;
}

StoreStatus RepairListener::RebuildIndexes(const DatabaseFiles& files, std::string_view base,
                                           bool stale) {
  return RebuildIndexFiles(files, base).status;
}

RepairReport OpenAndRepair(const DatabaseFiles& files, std::string_view base,
                           RepairListener& listener) {
  RepairReport report;
  report.opened = OpenDatabaseFiles(files, base);
  if (!report.opened.status.Done()) {
    report.status = report.opened.status;
    return report;
  }
  const OpenOutcome& o = report.opened;
  report.closed_in_order = o.closed_in_order;
  report.status = StoreOutcome::kDone;
  if (!report.closed_in_order) {
    if (!o.ref_opened) listener.IndexNotOpened(SortOrder::kRefNo);
    if (!o.date_opened) listener.IndexNotOpened(SortOrder::kDate);
    if (!o.name_opened) listener.IndexNotOpened(SortOrder::kName);
    // Repair fills `report` by reference, so after a failure it still shows the repairs done up to
    // that point.
    report.status = Guarded(files, [&] {
      return Repair(files, base, !o.AllOpened(), listener, report);
    });
  }
  // The sound session begins only on kDone. Begun after a failed repair, it could end in a close
  // that marks stale files as closed in order.
  if (!report.status.Done()) {
    ForgetDatabaseFiles(files);
    EngineOk = false;
  } else {
    BeginSoundSession(files, base);
    EngineOk = true;
  }
  return report;
}

}  // namespace folix

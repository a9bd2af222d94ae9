// Repairing a stale free chain or stale indexes when a database is opened.
#include "shell/database_repair.h"

#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "store/database_files.h"
#include "store/database_survey.h"
#include "utility/rebuild_indexes.h"

namespace folix {

namespace {

// True when all three indexes are sound and hold what the survey says.
bool IndexesMatch(const DataSurvey& survey) {
  return IndexMatches(RefIndex, survey.ref_entries) &&
         IndexMatches(DateIndex, survey.date_entries) &&
         IndexMatches(NameIndex, survey.name_entries);
}

}  // namespace

void RepairStaleDatabase(bool indexes_missing) {
  DataSurvey survey = SurveyDataFile(ClientData);
  bool repaired = false;
  if (RepairDataFile(ClientData, survey).Any()) repaired = true;
  bool rebuild = indexes_missing;
  if (!rebuild && !IndexesMatch(survey)) {
    rebuild = true;
    repaired = true;
  }
  if (rebuild) {
    RebuildIndexes();
    PaintBackground(BackgroundPattern);
  }
  if (!repaired && !rebuild) return;
  FlushDatabaseFiles(CurrentDatabaseFiles());
  if (repaired) ShowNotice(kRepairedNotice, kAlignCentre, true, ErrorDelay);
}

}  // namespace folix

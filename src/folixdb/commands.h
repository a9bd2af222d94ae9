// The commands of folixdb. Each takes the arguments after its name and
// returns the exit code (tool.h).
#ifndef FOLIX_FOLIXDB_COMMANDS_H_
#define FOLIX_FOLIXDB_COMMANDS_H_

#include <istream>
#include <string>
#include <vector>

#include "folixdb/tool.h"
#include "store/client_store.h"

namespace folix {

using Args = std::vector<std::string>;

extern const CommandHelp kCreateHelp;
extern const CommandHelp kImportHelp;
extern const CommandHelp kExportHelp;
extern const CommandHelp kDeleteHelp;
extern const CommandHelp kCheckHelp;
extern const CommandHelp kRebuildHelp;
extern const CommandHelp kListHelp;
extern const CommandHelp kFindHelp;
extern const CommandHelp kSyncHelp;

int RunCreate(const Args& args);
int RunImport(const Args& args);
int RunExport(const Args& args);
int RunDelete(const Args& args);
int RunCheck(const Args& args);
int RunRebuild(const Args& args);
int RunList(const Args& args);
int RunFind(const Args& args);
int RunSync(const Args& args);

// Parts of import. The reason a store refused `record`, for a report.
std::string StoreOutcomeText(StoreOutcome outcome, const ClientRecord& record);
// Opens database `base` for work, or creates it (saying so) when it does not
// exist. False, with the message printed, when neither works.
bool OpenOrCreateForImport(const std::string& base);

// The end of an import that a failure of the database's files stopped:
// tells how many of its clients are on disk and kept (those the data file
// holds beyond the `before` it held at the start), exit code 3.
int ImportStopped(const std::string& base, int32_t before, const StoreStatus& failure);
// Imports the vCards of `in` into database `base` (see import --help);
// `source` names the input in reports. Returns the exit code.
int ImportVcards(const std::string& base, std::istream& in, const std::string& source);

}  // namespace folix

#endif  // FOLIX_FOLIXDB_COMMANDS_H_

// The commands of folixdb. Each takes the arguments after its name and
// returns the exit code (tool.h).
#ifndef FOLIX_FOLIXDB_COMMANDS_H_
#define FOLIX_FOLIXDB_COMMANDS_H_

#include <string>
#include <vector>

#include "folixdb/tool.h"

namespace folix {

using Args = std::vector<std::string>;

extern const CommandHelp kCreateHelp;
extern const CommandHelp kImportHelp;
extern const CommandHelp kExportHelp;
extern const CommandHelp kDeleteHelp;
extern const CommandHelp kCheckHelp;
extern const CommandHelp kRebuildHelp;

int RunCreate(const Args& args);
int RunImport(const Args& args);
int RunExport(const Args& args);
int RunDelete(const Args& args);
int RunCheck(const Args& args);
int RunRebuild(const Args& args);

}  // namespace folix

#endif  // FOLIX_FOLIXDB_COMMANDS_H_

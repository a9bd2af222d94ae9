// How the interactive program meets a fatal error of the engine on its
// current database: the "Index Engine Error" box (screen/error_box.h),
// a key, then the orderly shutdown (the ShutdownHook start-up installs).
#ifndef FOLIX_SHELL_ENGINE_REACTION_H_
#define FOLIX_SHELL_ENGINE_REACTION_H_

namespace folix {

// Makes the error box the engine's FatalReportHook. The program does this
// before InitEngine, so that even a start-up failure shows the box.
void InstallEngineReaction();

}  // namespace folix

#endif  // FOLIX_SHELL_ENGINE_REACTION_H_

// The program: start-up in its fixed order, then the main loop.
#include "shell/folix_main.h"

#include "engine/engine_error.h"
#include "engine/page_buffer.h"
#include "input/messages.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/scan_screen.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "shell/database.h"
#include "shell/engine_reaction.h"
#include "shell/main_menu.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "shell/startup_init.h"
#include "utility/database_commands.h"
#include "utility/utility_menu.h"

namespace folix {

int FolixMain(int argc, char** argv) {
  InstallEngineReaction();
  SetPageBufferBytes(kProgramPageBufferBytes);
  InitEngine();
  InitScreenKit();
  // The printer channel (LPT1 in raw mode) belongs to the list output.
  StartColumn = static_cast<uint8_t>(WhereX());
  StartRow = static_cast<uint8_t>(WhereY() - 1);
  SaveScreen();
  StartupInit();
  UtilityCommand = UtilityMenu;
  OpenDatabaseCommand = OpenDatabase;
  CloseDatabaseCommand = CloseDatabase;
  PaintBackground(BackgroundPattern);
  Delay(ErrorDelay);  // the first screen stands a moment before the first box
  ReportSettingsTrouble();
  if (argc > 1 && argv[1] != nullptr) OpenCommandLineDatabase(argv[1]);
  MainMenu();
  return 0;
}

}  // namespace folix

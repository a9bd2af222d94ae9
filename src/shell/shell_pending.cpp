// Temporary bodies for the services the shell calls that are still being
// built elsewhere: the engine's start-up, the program defaults, the current
// database, the opening screen, the top line and the message line. Each does
// the least the shell needs; whoever lands the real one deletes its body
// here.
#include <algorithm>

#include "engine/engine_error.h"
#include "input/field_editor.h"
#include "input/messages.h"
#include "screen/boxes.h"
#include "screen/colors.h"
#include "screen/keyboard.h"
#include "screen/platform.h"
#include "screen/video.h"
#include "shell/database.h"
#include "shell/opening_screen.h"
#include "shell/shutdown.h"
#include "shell/top_line.h"
#include "utility/startup_init.h"

namespace folix {

// Engine start-up.
bool EngineOk = true;
uint16_t EngineError = 0;
EngineHook ShutdownHook = nullptr;
bool FatalInProgress = false;
void InitEngine() {}

// Start-up initialisation: the colours, the boxes, the break handler.
void StartupInit() {
  ReadColorsFile();
  ExplodeBoxes = true;
  ShutdownHook = Shutdown;
  SavedBreakVector = GetBreakVector();
  SetBreakVector(CtrlBreakHandler);
  SetTerminateHandler(Shutdown);
  TopLineInUse = true;  // the top line's rows, without its clock
  MessageRow = 24;
  ResetWorkWindow();
  SelectColor("Normal");
  SetCursor(false);
}

// The current database: always open, named by the defaults.
std::string DatabaseName = "CLIENTS";
uint8_t ChangeCount = 0;
bool DatabaseIsOpen() { return true; }
void CloseDatabase() {}
void OpeningScreen(char) {}
void OpenCommandLineDatabase(std::string_view) {}

// Field editor flags.
bool EscPressed = false;

// Top line.
void ShowStatusLine() {}
void TopLineOff() {
  TopLineInUse = false;
  MessageRow = 25;
  ResetWorkWindow();
}

// The message line: the notice written straight into screen row 25.
uint16_t ErrorDelay = 1500;
bool ErrorShown = false;
void ShowHelpLine(std::string_view) {}
void ShowCodedMessage(std::string_view) { ErrorShown = true; }
void ShowNotice(std::string_view text, int, bool bell, uint16_t delay) {
  uint8_t saved[kScreenColumns * 2];
  std::copy_n(&VideoMemory[CellOffset(1, 25)], sizeof saved, saved);
  const int column = 40 - static_cast<int>(text.size()) / 2;
  for (int x = 1; x <= kScreenColumns; ++x) PokeCell(x, 25, ' ', GetTextAttr());
  if (bell) Beep();
  for (size_t i = 0; i < text.size(); ++i) {
    PokeCell(column + static_cast<int>(i), 25, static_cast<uint8_t>(text[i]),
             SlotAttribute(ErrorColor));
  }
  if (delay > 0) {
    Delay(delay);
    std::copy_n(saved, sizeof saved, &VideoMemory[CellOffset(1, 25)]);
  }
}

}  // namespace folix

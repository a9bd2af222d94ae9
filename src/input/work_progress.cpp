// Long work on the message line.
#include "input/work_progress.h"

#include <string>

#include "input/messages.h"
#include "platform/platform.h"

namespace folix {

bool WorkProgress::GoOn(int32_t reached, int32_t last) {
  if (stopped_) return false;
  reached_ = reached;
  last_ = last;
  const std::string at = doing_ + " record " + std::to_string(reached) + " of " + std::to_string(last);
  ShowHelpLine(stoppable_ ? at + ", press ESC to stop... " : at + "... ");
  ThePlatform().Present();  // the line stands while the work goes on
  if (!stoppable_) return true;
  // A break or an end request is taken here, before the key poll would act
  // on it, so that the work can put things in order first.
  if (ThePlatform().TakeBreakNote()) {
    break_taken_ = true;
    stopped_ = true;
    return false;
  }
  if (ThePlatform().TerminateRequested()) {
    stopped_ = true;
    return false;
  }
  while (KeyPressed()) {
    const uint8_t key = ReadKey();
    if (key == keys::kEsc) {
      stopped_ = true;
      return false;
    }
    if (key == keys::kExtended) ReadKey();
  }
  return true;
}

void WorkProgress::Finish() {
  if (break_taken_) {
    break_taken_ = false;
    if (InterruptHandler handler = GetBreakVector(); handler != nullptr) handler();
  }
  // Keys typed while the line offered Esc, after the last look at them
  // (the end of the work cannot be stopped), would act on the next screen.
  if (reached_ > 0 && stoppable_) ClearTypeAhead();
}

}  // namespace folix

// Long work on the message line: how far it has come, and Esc or Ctrl-C to
// stop it between two clients.
//
// Adding another database, a backup, a rebuild and a list to a file each
// report every thousand records (store/progress_steps.h) through one
// WorkProgress, which shows "<doing> record N of M, press ESC to stop... "
// and reads the keys typed meanwhile:
//
//   WorkProgress progress("Backing up");
//   outcome = WriteBackupCopy(files, name, progress.Hook());
//   ... the work took back what it left half done; say so ...
//   progress.Finish();  // a Ctrl-C taken meanwhile now ends the program
//
// Esc stops the work; other keys typed meanwhile are dropped. Work that must
// not be stopped (the repair of a database on opening) shows the line
// without the offer, "<doing> record N of M... ", and leaves every key typed
// for the screens after it. Ctrl-C and a
// request to end the program (SIGTERM, SIGHUP) stop it too, so that it can
// take back what it left half done first; Finish then hands the Ctrl-C to
// the program's break handler (which ends it in order), and the request to
// end the program is acted on by the next key read or delay.
#ifndef FOLIX_INPUT_WORK_PROGRESS_H_
#define FOLIX_INPUT_WORK_PROGRESS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace folix {

class WorkProgress {
 public:
  // `doing` opens the progress line: "Adding", "Backing up" ...
  explicit WorkProgress(std::string doing, bool stoppable = true)
      : doing_(std::move(doing)), stoppable_(stoppable) {}

  // At record `reached` of `last`: shows the progress line and reads the
  // keys typed. False when the work is to stop (and from then on).
  bool GoOn(int32_t reached, int32_t last);

  // GoOn as a hook for the store's work.
  std::function<bool(int32_t, int32_t)> Hook() {
    return [this](int32_t reached, int32_t last) { return GoOn(reached, last); };
  }

  // True once the user (or the system) stopped the work.
  bool Stopped() const { return stopped_; }
  // The record reached and the last one when the line was shown last.
  int32_t Reached() const { return reached_; }
  int32_t Last() const { return last_; }

  // After the work has ended and cleaned up: a Ctrl-C that stopped it goes
  // to the program's break handler now. Once the line was shown, the keys
  // typed since it was last read are dropped: they were meant for it.
  void Finish();

 private:
  std::string doing_;
  bool stoppable_ = true;
  int32_t reached_ = 0;
  int32_t last_ = 0;
  bool stopped_ = false;
  bool break_taken_ = false;
};

}  // namespace folix

#endif  // FOLIX_INPUT_WORK_PROGRESS_H_

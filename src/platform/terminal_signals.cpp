// Signal notes and the self-pipe.
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace folix {

namespace {

// OnSignal stores these notes while ordinary code may be running, so they need a type that is
// written in one piece and read from memory each time.
volatile sig_atomic_t break_note = 0;
volatile sig_atomic_t terminate_note = 0;
volatile sig_atomic_t resize_note = 0;
volatile sig_atomic_t stop_note = 0;
int wake_pipe[2] = {-1, -1};
bool installed = false;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE, SIGXFSZ, SIGTSTP};
// Filled index for index with kSignals, so that removal can give each signal its own earlier
// action back.
struct sigaction previous[sizeof(kSignals) / sizeof(kSignals[0])];

// Runs inside a handler that may interrupt code about to look at errno, hence the save and
// restore. The write end does not block: when the pipe is full the byte is lost, which does no
// harm, since the pipe is readable already.
void Wake() {
  const int saved = errno;
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_pipe[1], &byte, 1);
  }
  errno = saved;
}

void OnSignal(int sig) {
  if (sig == SIGINT) break_note = 1;
  if ((sig == SIGTERM || sig == SIGHUP) && terminate_note == 0) terminate_note = sig;
  if (sig == SIGWINCH) resize_note = 1;
  if (sig == SIGTSTP) stop_note = 1;
  Wake();
}

}  // namespace

bool InstallTerminalSignals() {
  if (installed) return true;
  // Non-blocking ends let DrainWakeFd stop at an empty pipe; close-on-exec keeps them out of
  // programs started through exec.
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return false;
  }
  for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
    struct sigaction action = {};
    // A broken pipe and a file grown past the size limit (ulimit -f) come
    // back as failed writes, reported, instead of ending the program.
    action.sa_handler = kSignals[i] == SIGPIPE || kSignals[i] == SIGXFSZ ? SIG_IGN : OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &previous[i]);
    // A program started with stop requests ignored keeps ignoring them.
    if (kSignals[i] == SIGTSTP && previous[i].sa_handler == SIG_IGN) sigaction(SIGTSTP, &previous[i], nullptr);
  }
  installed = true;
  return true;
}

void RemoveTerminalSignals() {
  if (!installed) return;
  for (size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) {
    sigaction(kSignals[i], &previous[i], nullptr);
  }
  // The handlers are put back first, so that OnSignal does not write to a closed descriptor. The
  // notes are not cleared: TerminateSignal still answers afterwards.
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
  installed = false;
}

int WakeFd() { return wake_pipe[0]; }

void DrainWakeFd() {
  char buffer[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool TakeSignalBreak() {
  if (break_note == 0) return false;
  break_note = 0;
  return true;
}

bool SignalTerminate() { return terminate_note != 0; }

int TerminateSignal() { return terminate_note; }

void NoteTerminate() {
  if (terminate_note == 0) terminate_note = SIGHUP;
  Wake();
}

bool TakeSignalStop() {
  if (stop_note == 0) return false;
  stop_note = 0;
  return true;
}

bool TakeSignalResize() {
  if (resize_note == 0) return false;
  resize_note = 0;
  return true;
}

}  // namespace folix

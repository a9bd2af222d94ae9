// The printer pipe.
#include "platform/dos_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/state_reset.h"
#include "base/strings.h"
#include "platform/dos_env.h"
#include "platform/dos_file.h"
#include "platform/platform.h"

// Runs the print command in a child shell and feeds it through a pipe. Open picks the command,
// starts the child and keeps the pipe's write end and the process id; Write pushes bytes into the
// pipe; Close ends the input and collects the exit status. A failed write is remembered in
// failed_, so Close reports it even when the command exits with 0.
extern char** environ;

namespace folix {

int PrinterStallMs;

namespace {

const bool started = StartState(ResetPrinterPipeState);

// A stalled job is looked at this often.
constexpr int kStepMs = 20;
// How long an ended command may take to go before it is killed.
constexpr int kEndGraceMs = 1000;

int64_t RealMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// True when the user broke off (Ctrl-C) or the program is asked to end.
// The terminal's input is read first, so that a Ctrl-C typed there is seen.
bool BreakOrEnd() {
  if (!PlatformInstalled()) return false;
  Platform& platform = ThePlatform();
  platform.KeyWaiting();
  return platform.TakeBreakNote() || platform.TerminateRequested();
}

// Waits up to `ms` for room in the pipe `fd` (-1: just the time).
void WaitForRoom(int fd, int ms) {
  struct pollfd pfd = {fd, POLLOUT, 0};
  poll(&pfd, fd >= 0 ? 1 : 0, ms);
}

// The number of bytes written to the pipe `fd` and not yet read; 0 when
// nobody reads the pipe any more (the command has gone), or when that
// cannot be told.
int BytesQueued(int fd) {
  struct pollfd pfd = {fd, POLLOUT, 0};
  if (poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLERR) != 0) return 0;
  int queued = 0;
  return ioctl(fd, FIONREAD, &queued) == 0 ? queued : 0;
}

// True when `program` is an executable file in a directory of PATH.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The test is <= so that an empty last entry is still tried as the current directory: for
  // "/bin:" the second round has start 5 and size 5.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = end > start ? dirs.substr(start, end - start) : std::string(".");
    candidate += '/';
    candidate.append(program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool IsBlankText(const char* s) {
  for (; s != nullptr && *s != '\0'; ++s) {
    if (*s != ' ' && *s != '\t') return false;
  }
  return true;
}

// A write to a pipe whose reader has gone must report an error, not end the
// program.
void IgnoreBrokenPipes() {
  struct sigaction current;
  if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
    signal(SIGPIPE, SIG_IGN);
  }
}

}  // namespace

PrintFormat PrinterFormat() {
  const std::string chosen = UpperCase(GetEnv("FOLIX_PRINT_FORMAT"));
  if (chosen == "TEXT") return PrintFormat::kText;
  if (chosen == "PC") return PrintFormat::kPc;
  return PrintFormat::kPdf;
}

std::string PrinterCommand() {
  const char* configured = std::getenv("FOLIX_PRINTER");
  if (!IsBlankText(configured)) return configured;
  if (!OnPath("lp")) return "";
  return PrinterFormat() == PrintFormat::kPc ? "lp -o raw" : "lp";
}

void ResetPrinterPipeState() { PrinterStallMs = 30000; }

PrinterPipe::~PrinterPipe() {
  if (IsOpen()) Close();
}

int PrinterPipe::Open() {
  if (IsOpen()) Close();
  const std::string command = PrinterCommand();
  if (command.empty()) return kIoPrinterFault;
  IgnoreBrokenPipes();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return kIoPrinterFault;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGXFSZ}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // The job runs on when the user breaks the program: its own process group.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                             const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(fds[0]);
  if (rc != 0) {
    close(fds[1]);
    return kIoPrinterFault;
  }
  // Only our end never blocks; the command reads as usual.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  fd_ = fds[1];
  pid_ = pid;
  open_ = true;
  result_ = kIoOk;
  return kIoOk;
}

int PrinterPipe::WaitStep(bool progressed, bool want_room) {
  const int64_t now = RealMs();
  if (progressed || stalled_since_ < 0) stalled_since_ = now;
  if (BreakOrEnd()) return kIoPrinterAborted;
  if (now - stalled_since_ >= PrinterStallMs) return kIoPrinterFault;
  WaitForRoom(want_room ? fd_ : -1, kStepMs);
  return kIoOk;
}

void PrinterPipe::EndCommand() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  int status = 0;
  const int64_t deadline = RealMs() + kEndGraceMs;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (RealMs() >= deadline) {
      kill(-pid_, SIGKILL);
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    WaitForRoom(-1, kStepMs);
  }
  pid_ = -1;
}

int PrinterPipe::Fail(int result) {
  if (result_ == kIoOk) result_ = result;
  EndCommand();
  return result_;
}

int PrinterPipe::Write(std::string_view bytes) {
  if (!IsOpen()) return kIoBadHandle;
  if (result_ != kIoOk) return result_;
  stalled_since_ = -1;
  bool progressed = true;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      progressed = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return Fail(kIoPrinterFault);  // the command has gone
    const int waited = WaitStep(progressed, true);
    progressed = false;
    if (waited != kIoOk) return Fail(waited);
  }
  return kIoOk;
}

int PrinterPipe::Close() {
  if (!IsOpen()) return kIoBadHandle;
  open_ = false;
  if (result_ != kIoOk) return result_;
  // The command takes the rest of the job ...
  stalled_since_ = -1;
  for (int last = -1, queued = BytesQueued(fd_); queued > 0; last = queued, queued = BytesQueued(fd_)) {
    const int waited = WaitStep(queued != last, false);
    if (waited != kIoOk) return Fail(waited);
  }
  close(fd_);
  fd_ = -1;
  // ... and ends.
  stalled_since_ = -1;
  int status = 0;
  for (bool first = true;; first = false) {
    const pid_t waited = waitpid(pid_, &status, WNOHANG);
    if (waited == pid_) break;
    if (waited < 0 && errno == EINTR) continue;
    if (waited < 0) return Fail(kIoPrinterFault);
    const int step = WaitStep(first, false);
    if (step != kIoOk) return Fail(step);
  }
  pid_ = -1;
  const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? kIoOk : kIoPrinterFault;
}

}  // namespace folix

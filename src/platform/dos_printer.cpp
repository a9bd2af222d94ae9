// The printer pipe.
#include "platform/dos_printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "base/strings.h"
#include "platform/dos_env.h"
#include "platform/dos_file.h"

extern char** environ;

namespace folix {

namespace {

// True when `program` is an executable file in a directory of PATH.
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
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

PrinterPipe::~PrinterPipe() { Close(); }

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
  for (const int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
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
  fd_ = fds[1];
  pid_ = pid;
  failed_ = false;
  return kIoOk;
}

int PrinterPipe::Write(std::string_view bytes) {
  if (!IsOpen()) return kIoBadHandle;
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return kIoPrinterFault;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return kIoOk;
}

int PrinterPipe::Close() {
  if (!IsOpen()) return kIoBadHandle;
  close(fd_);
  fd_ = -1;
  int status = 0;
  pid_t waited;
  do {
    waited = waitpid(pid_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  pid_ = -1;
  const bool ok = waited >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok && !failed_ ? kIoOk : kIoPrinterFault;
}

}  // namespace folix

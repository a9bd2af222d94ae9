// The command interpreter as a child process.
#include "platform/dos_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/strings.h"
#include "platform/dos_env.h"
#include "platform/dos_file.h"
#include "platform/files.h"
#include "platform/platform.h"

// Runs a shell as a child on the program's own terminal and reports how it started and ended.
// ExecCommand turns the command tail into arguments, prepares the child's signals, gives up the
// screen, starts the child, waits for it and takes the screen back. For an interactive bash with a
// prompt mark, the start-up script travels through a pipe that the child inherits. The break
// signals stay ignored here from before the start until ExecCommand returns.
extern char** environ;

namespace folix {

namespace {

bool IsBlankOrTabs(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

std::string_view TrimBlanks(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  // Without this, substr would be given npos as its start and throw. The result is a view into the
  // caller's text and must not outlive it.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// Ignores SIGINT and SIGQUIT for its lifetime, then puts them back.
class BreakHandedOver {
 public:
  BreakHandedOver() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  }
  ~BreakHandedOver() {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  // A copy would put the saved handlers back a second time, at the wrong moment.
  BreakHandedOver(const BreakHandedOver&) = delete;
  BreakHandedOver& operator=(const BreakHandedOver&) = delete;

 private:
  struct sigaction saved_int_ = {}, saved_quit_ = {};
};

int SpawnError(int err) {
  switch (err) {
    // Differs from IoResultFromErrno, which would report ENOTDIR as a missing path; a shell that
    // cannot be reached counts as a missing file. EAGAIN, a process limit reached, joins short
    // memory.
    case ENOENT: case ENOTDIR: return kIoFileNotFound;
    case EACCES: case EPERM: case ENOEXEC: return kIoAccessDenied;
    case ENOMEM: case EAGAIN: return kIoOutOfMemory;
    default: return IoResultFromErrno(err);
  }
}

// True when `interpreter` is bash (by its file name).
bool IsBash(std::string_view interpreter) {
  const size_t slash = interpreter.rfind('/');
  return interpreter.substr(slash == std::string_view::npos ? 0 : slash + 1) == "bash";
}

// The rc file of an interactive bash, read from descriptor `fd`: ~/.bashrc
// as bash reads it, then the mark in front of PS1 (once), then `fd` closed.
std::string BashRc(const std::string& mark, int fd) {
  const std::string m = ShellQuoted(mark);
  // The case leaves PS1 alone when it already begins with the mark, as it does if ~/.bashrc kept
  // the inherited prompt. With descriptor 5 the last line reads "exec 5<&-", so commands run from
  // that shell do not inherit the pipe.
  return "if [ -f ~/.bashrc ]; then . ~/.bashrc; fi\n"
         "case \"$PS1\" in " + m + "*) ;; *) PS1=" + m + "\"$PS1\" ;; esac\n"
         "exec " + std::to_string(fd) + "<&-\n";
}

// A pipe whose read end (left open across exec) holds the rc file of bash
// for `mark`; -1 when none could be made. The write end is closed.
int BashRcPipe(const std::string& mark) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const std::string text = BashRc(mark, fds[0]);  // far less than a pipe holds
  // Nobody reads yet, so the text must fit the pipe's buffer or this write would block for good.
  const ssize_t n = write(fds[1], text.data(), text.size());
  // Bash sees the end of its rc file only once no write end is open.
  close(fds[1]);
  // Clearing the close-on-exec flag keeps the read end open in the child, where /dev/fd needs it.
  if (n != static_cast<ssize_t>(text.size()) || fcntl(fds[0], F_SETFD, 0) != 0) {
    close(fds[0]);
    return -1;
  }
  return fds[0];
}

}  // namespace

std::string CommandInterpreter() {
  for (const char* name : {"COMSPEC", "SHELL"}) {
    const std::string value = GetEnv(name);
    if (!IsBlankOrTabs(value)) return std::string(TrimBlanks(value));
  }
  return "/bin/sh";
}

int ExecCommand(std::string_view tail, int* exit_code, const HandOverTexts& texts) {
  const std::string interpreter = CommandInterpreter();
  std::string_view rest = TrimBlanks(tail);
  std::vector<std::string> args = {interpreter};
  // "/C ls -l" leaves "ls -l", which goes to -c as a single argument for the shell to split; "/C"
  // alone leaves nothing and starts an interactive shell.
  if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c')) rest = TrimBlanks(rest.substr(2));
  int rc_fd = -1;
  if (!rest.empty()) {
    args.emplace_back("-c");
    args.emplace_back(rest);
  } else if (IsBash(interpreter) && !ShellPromptMark().empty()) {
    rc_fd = BashRcPipe(ShellPromptMark());
    // If the pipe fails, bash still starts, only without the script that renews the mark.
    if (rc_fd >= 0) {
      args.emplace_back("--rcfile");
      args.emplace_back("/dev/fd/" + std::to_string(rc_fd));
    }
  }
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change or go away before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across exec; without this reset the child would inherit the
  // ignored SIGINT and SIGQUIT set below, and Ctrl-C would not stop it.
  for (const int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  BreakHandedOver handed_over;
  Platform& platform = ThePlatform();
  platform.SuspendScreen();
  // Pending stdio output goes out now, so it cannot appear after the child's.
  std::fflush(nullptr);
  if (texts.clear_first) platform.ClearHandedOver();
  if (!texts.before.empty()) platform.WriteHandedOver(texts.before);
  pid_t pid = -1;
  // The error comes back as the return value, not in errno.
  const int rc = posix_spawnp(&pid, interpreter.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  // The child has its own copy of the read end by now.
  if (rc_fd >= 0) close(rc_fd);
  int status = 0;
  if (rc == 0) {
    // A signal handled here can interrupt the wait; giving up then would take the screen back
    // while the child still uses it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (rc == 0 && !texts.key_prompt.empty()) {
    platform.WriteHandedOver("\r\n");
    platform.ToLastRowHandedOver();
    platform.WriteHandedOver(texts.key_prompt);
    platform.WaitKeyHandedOver();
  }
  // Reached after a failed start too, since the screen was already handed over.
  platform.ResumeScreen();
  if (rc != 0) return SpawnError(rc);
  // A child that exits with 3 gives 3, one ended by SIGINT (2) gives 130. After a failed start the
  // caller's variable is untouched.
  if (exit_code != nullptr) {
    *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  }
  return kIoOk;
}

}  // namespace folix

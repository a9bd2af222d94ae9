// Running build/folixdb as a child process.
#include "support/folixdb_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_dir.h"

namespace folix {

namespace {

// A file in the system's temporary folder that is removed with the object.
struct ScratchFile {
  // Holds the template until mkstemp turns it into the real name; empty files are made at once so
  // that later opens need no O_CREAT.
  std::string path;
  explicit ScratchFile(const char* what) {
    const char* base = std::getenv("TMPDIR");
    path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
           "/folixdb-" + what + "-XXXXXX";
    // Replaces the six X's inside the string's own buffer and creates the file under that unique
    // name. The descriptor is closed at once, since everything else reopens the file by path.
    int fd = mkstemp(path.data());
    if (fd >= 0) close(fd);
  }
  ~ScratchFile() { unlink(path.c_str()); }
};

}  // namespace

ToolResult RunFolixdb(const std::vector<std::string>& args,
                      std::string_view input) {
  return RunProgram(std::string(FOLIX_BUILD_DIR) + "/folixdb", args, input);
}

// Files carry the three streams instead of pipes, so a tool may write more than a pipe holds
// without blocking while the parent only waits for it.
ToolResult RunProgram(const std::string& tool, const std::vector<std::string>& args,
                      std::string_view input) {
  ScratchFile in("in"), out("out"), err("err");
  {
    // The inner scope closes the stream before the fork, so the whole input is on disk when the
    // child opens it.
    std::ofstream feed(in.path, std::ios::binary | std::ios::trunc);
    feed.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  std::vector<std::string> strings = {tool};
  strings.insert(strings.end(), args.begin(), args.end());
  // These pointers lead into `strings`, which must not change or go away before execv; execv needs
  // the null pointer as the end mark.
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  ToolResult result;
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd_in = open(in.path.c_str(), O_RDONLY);
    int fd_out = open(out.path.c_str(), O_WRONLY | O_TRUNC);
    int fd_err = open(err.path.c_str(), O_WRONLY | O_TRUNC);
    // _exit leaves without running the exit handlers and stream flushes inherited from the test
    // process; the caller sees exit code 127.
    if (fd_in < 0 || fd_out < 0 || fd_err < 0) _exit(127);
    dup2(fd_in, 0);
    dup2(fd_out, 1);
    dup2(fd_err, 2);
    // The pending alarm survives execv. A tool ended by SIGALRM did not exit, so exit_code stays
    // -1.
    alarm(60);  // a tool that hangs is ended and fails the test
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << tool;
    return result;
  }
  int status = 0;
  // A signal arriving in the test process can interrupt the wait, so EINTR only means wait again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  result.out = testing::ReadWholeFile(out.path);
  result.err = testing::ReadWholeFile(err.path);
  return result;
}

void ImportClients(const std::string& name, std::string_view csv) {
  ToolResult r = RunFolixdb({"import", name, "-"}, csv);
  EXPECT_EQ(r.exit_code, 0) << "folixdb import " << name << ":\n"
                            << r.out << r.err;
}

std::string ExportClients(const std::string& name, const std::string& order) {
  ToolResult r = RunFolixdb({"export", name, "--order", order});
  EXPECT_EQ(r.exit_code, 0) << "folixdb export " << name << ":\n" << r.err;
  return r.out;
}

bool CheckPasses(const std::string& name) {
  ToolResult r = RunFolixdb({"check", name});
  EXPECT_EQ(r.exit_code, 0) << "folixdb check " << name << ":\n"
                            << r.out << r.err;
  return r.exit_code == 0;
}

}  // namespace folix

// folixdb writers stopped by a signal: Ctrl-C, SIGTERM or SIGHUP during an
// import stop it between two clients; what it stored is in the files with
// its keys, the database passes its check, the count is printed and the
// exit code is 128 + the signal; importing again stores the rest. And
// output that cannot be written is a failure of every command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>

#include "support/folixdb_runner.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

const std::string kFolixDb = std::string(FOLIX_BUILD_DIR) + "/folixdb";
constexpr int kHalf = 10000;

// The rows of clients `first` to `last`, RefNo as the number.
std::string Rows(int first, int last) {
  std::string rows;
  for (int i = first; i <= last; ++i) rows += "CLIENT " + std::to_string(i) + "," + std::to_string(i) + "\n";
  return rows;
}

// Writes `text` to `fd`, as far as the reader takes it.
void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;  // the import stopped reading and ended
    done += static_cast<size_t>(n);
  }
}

struct Interrupted {
  int exit_code = -1;
  std::string out, err;
};

// Imports into BIG from a pipe: the header and the first 10,000 rows (more
// than the reader takes in one block), then `sig` once the import has its
// database open, then 10,000 rows more.
Interrupted ImportInterrupted(int sig) {
  int in[2], out[2], err[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    execl(kFolixDb.c_str(), "folixdb", "import", "BIG", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The import stops reading once stopped: the rest meets a closed pipe.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  WriteAll(in[1], "Name,RefNo\n" + Rows(1, kHalf));
  // The data file is made once the import can be stopped in order; wait
  // for it (not a measure of speed: only the order of the steps).
  struct stat st;
  for (int i = 0; i < 3000 && stat("BIG.DBC", &st) != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, sig);
  WriteAll(in[1], Rows(kHalf + 1, 2 * kHalf));
  close(in[1]);
  Interrupted r;
  char buffer[4096];
  for (int fd : {out[0], err[0]}) {
    std::string& text = fd == out[0] ? r.out : r.err;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

struct StopCase {
  const char* name;
  int signal;
};

class ImportStopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(ImportStopped, BetweenClientsWithItsCountAndTheCheckHolds) {
  testing::ScopedTempDir dir;
  const Interrupted r = ImportInterrupted(GetParam().signal);
  EXPECT_EQ(r.exit_code, 128 + GetParam().signal) << r.out << r.err;
  EXPECT_NE(r.err.find("stopped by SIG"), std::string::npos) << r.err;
  const size_t at = r.out.find("BIG: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  const int stored = std::atoi(r.out.c_str() + at + 5);
  EXPECT_GE(stored, 1);
  EXPECT_LE(stored, 2 * kHalf);
  EXPECT_TRUE(CheckPasses("BIG"));
  // The whole file again: the rest is stored, the clients there refused.
  testing::WriteWholeFile("all.csv", "Name,RefNo\n" + Rows(1, 2 * kHalf));
  const ToolResult again = RunFolixdb({"import", "BIG", "all.csv"});
  EXPECT_NE(again.out.find("BIG: " + std::to_string(2 * kHalf - stored) + " clients stored, " +
                           std::to_string(stored) + " rows refused"),
            std::string::npos)
      << again.out;
  EXPECT_TRUE(CheckPasses("BIG"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ImportStopped,
                         ::testing::Values(StopCase{"SIGINT", SIGINT}, StopCase{"SIGTERM", SIGTERM},
                                           StopCase{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Runs `folixdb list BIG -o OUT.LST` (with --append when `append`) and
// sends `sig` once the list file holds more than `before` bytes: the list
// is then under way, 65,535 clients from its end.
Interrupted ListInterrupted(int sig, bool append, off_t before) {
  int out[2], err[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    execl(kFolixDb.c_str(), "folixdb", "list", "BIG", "-o", "OUT.LST", append ? "--append" : nullptr,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  struct stat st;
  for (int i = 0; i < 300000; ++i) {
    if (stat("OUT.LST", &st) == 0 && st.st_size > before) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  kill(pid, sig);
  Interrupted r;
  char buffer[4096];
  for (int fd : {out[0], err[0]}) {
    std::string& text = fd == out[0] ? r.out : r.err;
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return r;
}

// A list to a file stopped by a signal takes the file back, so that no half
// list looks whole: a file written anew is removed, one being extended is
// cut back to what it held. The database is only read.
TEST(ListStopped, TakesTheListFileBack) {
  testing::ScopedTempDir dir;
  testing::WriteWholeFile("all.csv", "Name,RefNo\n" + Rows(1, 65535));
  ASSERT_EQ(RunFolixdb({"import", "BIG", "all.csv"}).exit_code, 0);
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "replace");
    const std::string old_text = "old text\n";
    Interrupted r;
    // Should the list have ended before the signal came (a machine very
    // busy elsewhere), it is tried again.
    for (int tries = 0; tries < 3; ++tries) {
      if (append) testing::WriteWholeFile("OUT.LST", old_text);
      r = ListInterrupted(SIGINT, append, append ? static_cast<off_t>(old_text.size()) : 0);
      if (r.exit_code != 0) break;
    }
    EXPECT_EQ(r.exit_code, 128 + SIGINT) << r.out << r.err;
    EXPECT_NE(r.err.find("stopped by SIGINT"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Records listed"), std::string::npos) << r.out;
    struct stat st;
    if (append) {
      EXPECT_EQ(testing::ReadWholeFile("OUT.LST"), old_text);
    } else {
      EXPECT_NE(stat("OUT.LST", &st), 0);
    }
    EXPECT_TRUE(CheckPasses("BIG"));
  }
}

TEST(OutputFails, EveryCommandSaysSoWithExitCode3) {
  testing::ScopedTempDir dir;
  ImportClients("SHOP", "Name,RefNo\nAdams,1\n");
  for (const char* command : {"check SHOP", "export SHOP", "list SHOP", "find SHOP ADA"}) {
    SCOPED_TRACE(command);
    const std::string line = "\"" + kFolixDb + "\" " + command + " >/dev/full 2>err.txt";
    const int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(testing::ReadWholeFile("err.txt").find("writing the output failed"), std::string::npos)
        << testing::ReadWholeFile("err.txt");
  }
}

}  // namespace
}  // namespace folix

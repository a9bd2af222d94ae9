// Killing the program at random moments while it adds and deletes clients.
//
// Each round runs the whole program (FolixMain, headless under a scripted
// platform) in a child process that adds and deletes clients through the
// entry form and the scan screen, and kills it with SIGKILL after a random
// time. The child reports every key it has read through a pipe, so the
// parent knows which additions and deletions the program had finished (it
// reads the key after an operation only when the operation is done and
// announced). Then the program is started again on the same files, which
// repairs what the kill left stale, and ended in order; the files must pass
// `folixdb check` and hold exactly the clients of the finished operations
// (the one under way when the kill came may or may not have happened).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/state_reset.h"
#include "platform/key_script.h"
#include "platform/scripted_platform.h"
#include "shell/folix_main.h"
#include "store/client_record.h"
#include "store/client_store.h"
#include "store/database_files.h"
#include "store/database_survey.h"
#include "support/folixdb_runner.h"
#include "support/headless.h"
#include "support/temp_dir.h"

namespace folix {
namespace {

constexpr char kBase[] = "SHOP";
constexpr int kStartClients = 20;

// Rounds of each test: `fallback`, or FOLIX_CRASH_ROUNDS for a long run by
// hand (FOLIX_CRASH_ROUNDS=1000 build/e2e_tests --gtest_filter='*Kill*').
int Rounds(int fallback) {
  const char* text = std::getenv("FOLIX_CRASH_ROUNDS");
  const int n = text == nullptr ? 0 : std::atoi(text);
  return n > 0 ? n : fallback;
}

// A scripted platform that writes one byte to a pipe for every key byte the
// program reads.
class KeyCountingPlatform : public ScriptedPlatform {
 public:
  explicit KeyCountingPlatform(int fd) : fd_(fd) { previous_ = InstallPlatform(this); }
  ~KeyCountingPlatform() override { InstallPlatform(previous_); }
  int NextKeyByte(int timeout_ms) override {
    int b = ScriptedPlatform::NextKeyByte(timeout_ms);
    if (b >= 0) {
      const char k = 'k';
      if (write(fd_, &k, 1) != 1) _exit(4);
    }
    return b;
  }

 private:
  int fd_;
  Platform* previous_ = nullptr;
};

// One addition or deletion in the script, and the number of key bytes up to
// and including its last key.
struct Op {
  bool insert = true;
  uint32_t ref_no = 0;
  size_t end = 0;
};

// A round's key script with its operations, built against a model of the
// clients in use.
class RoundScript {
 public:
  RoundScript(std::set<uint32_t> clients, std::mt19937& rng, int round)
      : clients_(std::move(clients)), rng_(rng), round_(round) {}

  void Build(int batches) {
    for (int b = 0; b < batches; ++b) {
      AddBatch(2 + static_cast<int>(rng_() % 5));
      DeleteBatch(1 + static_cast<int>(rng_() % 4));
    }
    Append("0");
  }

  const std::string& Keys() const { return keys_; }
  const std::vector<Op>& Ops() const { return ops_; }
  size_t Bytes() const { return bytes_; }

 private:
  void Append(const std::string& keys) {
    keys_ += keys;
    for (const ScriptStep& s : ParseKeyScript(keys)) {
      if (s.kind == ScriptStep::Kind::kByte) ++bytes_;
    }
  }

  // Main menu entry 1: each client takes the RefNo proposed, one above the
  // highest in use at the start and then one above the one stored last.
  void AddBatch(int count) {
    Append("1");
    uint32_t proposal = (*clients_.rbegin() % 65535) + 1;
    for (int i = 0; i < count; ++i) {
      Append("Crash " + std::to_string(round_) + "-" + std::to_string(proposal) + "<F1>");
      ops_.push_back({true, proposal, bytes_});
      clients_.insert(proposal);
      proposal = proposal % 65535 + 1;
    }
    Append("<Esc>");
  }

  // Main menu entry 4 in RefNo order: find each RefNo, delete it with Y.
  // At least three clients stay, so that the scan screen stays up.
  void DeleteBatch(int count) {
    Append("4R");
    bool first = true;
    for (int i = 0; i < count && clients_.size() > 3; ++i) {
      auto it = clients_.begin();
      std::advance(it, static_cast<long>(rng_() % clients_.size()));
      uint32_t ref_no = *it;
      Append(std::string(first ? "" : "N") + "<Ctrl-U>" + std::to_string(ref_no) + "<Enter>DY");
      ops_.push_back({false, ref_no, bytes_});
      clients_.erase(it);
      first = false;
    }
    Append(first ? "<Esc><Esc>" : "<Esc>");
  }

  std::set<uint32_t> clients_;
  std::mt19937& rng_;
  int round_;
  std::string keys_;
  size_t bytes_ = 0;
  std::vector<Op> ops_;
};

// The RefNos of the clients in use in the data file, read straight from it.
std::set<uint32_t> ClientsOnDisk(const Headless& h) {
  std::set<uint32_t> found;
  std::string data = h.FileBytes(std::string(kBase) + ".DBC");
  for (size_t at = kClientRecordSize; at + kClientRecordSize <= data.size();
       at += kClientRecordSize) {
    ClientRecord r;
    std::memcpy(&r, data.data() + at, sizeof r);
    uint32_t n = 0;
    if (r.Link() == 0 && ParseRefNo(r.RefNo.View(), &n)) found.insert(n);
  }
  return found;
}

// The clients after the operations `ops` applied to `start`.
std::set<uint32_t> Apply(std::set<uint32_t> clients, const std::vector<Op>& ops, size_t count) {
  for (size_t i = 0; i < count && i < ops.size(); ++i) {
    if (ops[i].insert) {
      clients.insert(ops[i].ref_no);
    } else {
      clients.erase(ops[i].ref_no);
    }
  }
  return clients;
}

std::string Describe(const std::set<uint32_t>& s) {
  std::string out;
  for (uint32_t n : s) out += std::to_string(n) + " ";
  return out;
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.Run([] {
      CreateDatabaseFiles(CurrentDatabaseFiles(), kBase);
      for (uint32_t i = 1; i <= kStartClients; ++i) {
        ClientRecord r{};
        BlankRecord(&r);
        r.SetLink(0);
        SetFieldText(&r, ClientField::kName, "START " + std::to_string(i));
        SetFieldText(&r, ClientField::kRefNo, RefNoText(i));
        int32_t n = 0;
        EXPECT_EQ(InsertClient(CurrentDatabaseFiles(), &r, &n), StoreOutcome::kDone);
      }
      CloseDatabaseFiles(CurrentDatabaseFiles());
    });
  }

  // Runs the program on `keys` in a child process and kills it after
  // `kill_after` (never when negative). Returns the key bytes it read and
  // whether it ended by itself with exit code 0.
  size_t RunChild(const std::string& keys, std::chrono::microseconds kill_after,
                  bool* ended_in_order, std::chrono::microseconds* took) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      ResetAllState();
      int code = 3;
      {
        KeyCountingPlatform counting(fds[1]);
        counting.AddKeys(keys);
        code = h_.RunMain(FolixMain, {kBase});
      }
      _exit(code == 0 && h_.Exited() ? 0 : 3);
    }
    close(fds[1]);
    if (kill_after.count() >= 0) {
      std::this_thread::sleep_for(kill_after);
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    *took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    *ended_in_order = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    size_t count = 0;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) count += static_cast<size_t>(n);
    close(fds[0]);
    return count;
  }

  // Starts the program on the files again and ends it from the main menu.
  void Reopen() {
    ResetAllState();
    ScriptedPlatform& p = h_.Platform();
    p.AddKeys("0");
    EXPECT_EQ(h_.RunMain(FolixMain, {kBase}), 0);
    EXPECT_TRUE(h_.Exited());
  }

  Headless h_;
};

TEST_F(CrashTest, KilledAtRandomMomentsLosesNoFinishedChange) {
  const int kRounds = Rounds(60);
  std::mt19937 rng(20241215);
  std::set<uint32_t> clients = ClientsOnDisk(h_);
  ASSERT_EQ(clients.size(), static_cast<size_t>(kStartClients));
  int64_t per_key_us = 0;
  int killed_mid_run = 0;
  int left_stale = 0;
  int opened_clean = 0;
  int opened_surveyed = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RoundScript script(clients, rng, round);
    script.Build(6);
    // The first round runs to its end and gives the time a key takes; the
    // others are killed at a random moment of their run.
    std::chrono::microseconds kill_after{-1};
    if (round > 0) {
      int64_t whole = per_key_us * static_cast<int64_t>(script.Bytes());
      kill_after = std::chrono::microseconds(static_cast<int64_t>(rng() % (whole + 1)));
    }
    bool ended = false;
    std::chrono::microseconds took{0};
    size_t read_keys = RunChild(script.Keys(), kill_after, &ended, &took);
    if (round == 0) {
      ASSERT_TRUE(ended) << "the script did not run through";
      ASSERT_EQ(read_keys, script.Bytes());
      per_key_us = took.count() / static_cast<int64_t>(script.Bytes()) + 1;
    }
    if (!ended) ++killed_mid_run;
    // A run that ended before its kill came ran faster than the estimate.
    if (ended && round > 0) per_key_us = per_key_us * 3 / 4 + 1;
    // A check before the program has seen the files again tells whether the
    // kill left something stale for it to repair, and whether the mark of a
    // close in order stands: a run that ended in order leaves one, and one
    // never stands over files that are not sound.
    const ToolResult check = RunFolixdb({"check", kBase});
    const bool marked = check.err.find("was closed in order") != std::string::npos;
    const bool sound = check.exit_code == 0;
    if (ended) {
      EXPECT_TRUE(marked) << check.err;
    }
    if (marked) {
      EXPECT_TRUE(sound) << "a mark over stale files:\n" << check.out;
    }
    if (!sound) ++left_stale;
    // The next open surveys exactly when there is no mark.
    const int64_t surveys = SurveysTaken();
    Reopen();
    EXPECT_EQ(SurveysTaken() != surveys, !marked);
    ++(marked ? opened_clean : opened_surveyed);
    EXPECT_TRUE(CheckPasses(kBase));

    size_t done = 0;  // operations finished: the key after them was read
    while (done < script.Ops().size() && read_keys > script.Ops()[done].end) ++done;
    std::set<uint32_t> on_disk = ClientsOnDisk(h_);
    std::set<uint32_t> without = Apply(clients, script.Ops(), done);
    std::set<uint32_t> with = Apply(clients, script.Ops(), done + 1);
    EXPECT_TRUE(on_disk == without || on_disk == with)
        << "keys read " << read_keys << " of " << script.Bytes() << ", operations done "
        << done << "\non disk:  " << Describe(on_disk) << "\nexpected: " << Describe(without)
        << "\n      or: " << Describe(with);
    if (::testing::Test::HasFailure()) return;
    clients = on_disk;
  }
  // Most runs were cut short, and some of them left work for the repair.
  EXPECT_GT(killed_mid_run, kRounds / 4);
  EXPECT_GT(left_stale, 0);
  EXPECT_GT(opened_clean, 0);
  std::printf(
      "crash test: %d rounds, %d killed in the middle, %d left stale (all repaired); "
      "%d opened on the mark of a close in order without a survey, %d surveyed\n",
      kRounds, killed_mid_run, left_stale, opened_clean, opened_surveyed);
}

// Starts `folixdb <args...>` as a process of its own; its pid.
pid_t StartFolixdb(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv = {const_cast<char*>("folixdb")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv((std::string(FOLIX_BUILD_DIR) + "/folixdb").c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// The moments to kill a folixdb command at: drawn from the time the whole
// command takes in this build on this machine (the fastest of three runs,
// the first paying for cold caches, and a quarter more), so that most kills
// land in the middle of the work in a fast build as in a slow one. A kill
// that came after the command had ended makes the span shorter: the
// machine has become faster than when it was timed.
class KillMoments {
 public:
  // Times three runs of the command, run k on the arguments `args(k)`.
  explicit KillMoments(const std::function<std::vector<std::string>(int)>& args) {
    int64_t fastest = INT64_MAX;
    for (int run = 0; run < 3; ++run) {
      const auto start = std::chrono::steady_clock::now();
      int status = 0;
      waitpid(StartFolixdb(args(run)), &status, 0);
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      fastest = std::min<int64_t>(fastest, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    }
    span_ = static_cast<uint64_t>(std::max<int64_t>(fastest, 1000)) * 5 / 4;
  }
  // Starts `args`, kills it at the next moment and waits for it; true when
  // the kill ended it.
  bool StartAndKill(const std::vector<std::string>& args, std::mt19937& rng) {
    const pid_t pid = StartFolixdb(args);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % span_));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return true;
    span_ = std::max<uint64_t>(1000, span_ * 3 / 4);
    return false;
  }

 private:
  uint64_t span_ = 1000;
};

// folixdb import killed at random moments: after the next writer's repair
// the database passes the check and holds every client of the rounds
// before, and of the killed round the first ones in the order of the file
// (the rows it had stored), never a later one without an earlier.
TEST(ImportCrash, KilledAtRandomMomentsLosesNoStoredClient) {
  const int rounds = Rounds(15);
  testing::ScopedTempDir dir;
  std::mt19937 rng(20241220);
  uint32_t next = 1;  // the RefNo of the first client of the next round
  std::set<uint32_t> before;
  int killed = 0;
  const uint32_t count = 400;
  const auto rows = [](uint32_t first, uint32_t n) {
    std::string csv = "Name,RefNo\n";
    for (uint32_t i = 0; i < n; ++i) {
      csv += "Client " + std::to_string(first + i) + "," + std::to_string(first + i) + "\n";
    }
    return csv;
  };
  testing::WriteWholeFile("timing.csv", rows(1, count));
  KillMoments moments([](int run) {
    return std::vector<std::string>{"import", "TIMING" + std::to_string(run), "timing.csv"};
  });
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (next + count > kMaxRefNo) {  // the RefNos are used up: a new database
      ASSERT_EQ(RunFolixdb({"create", kBase, "--force"}).exit_code, 0);
      before.clear();
      next = 1;
    }
    const uint32_t first = next;
    testing::WriteWholeFile("round.csv", rows(first, count));
    if (moments.StartAndKill({"import", kBase, "round.csv"}, rng)) ++killed;
    // The next writer repairs (a reader never does); then the files must hold.
    const bool made = access((std::string(kBase) + ".DBC").c_str(), F_OK) == 0;
    const int repaired = made ? RunFolixdb({"import", kBase, "-"}, "Name,RefNo\n").exit_code : 3;
    if (repaired == 3 && before.empty()) continue;  // killed before the files were made
    ASSERT_EQ(repaired, 0);
    ToolResult out = RunFolixdb({"export", kBase, "--order", "refno"});
    ASSERT_EQ(out.exit_code, 0) << out.err;
    ASSERT_TRUE(CheckPasses(kBase));
    std::set<uint32_t> now;
    for (size_t at = 0; (at = out.out.find("\nClient ", at)) != std::string::npos;) {
      at += 8;
      now.insert(static_cast<uint32_t>(std::strtoul(out.out.c_str() + at, nullptr, 10)));
    }
    for (uint32_t n : before) EXPECT_TRUE(now.count(n)) << "lost client " << n;
    uint32_t stored = 0;
    while (stored < count && now.count(first + stored)) ++stored;
    for (uint32_t i = stored; i < count; ++i) EXPECT_FALSE(now.count(first + i)) << first + i;
    EXPECT_EQ(now.size(), before.size() + stored);
    if (::testing::Test::HasFailure()) return;
    before = now;
    next = first + stored + 1;
  }
  EXPECT_GT(killed, rounds / 4);
  std::printf("import crash test: %d rounds, %d killed\n", rounds, killed);
}

// folixdb rebuild killed at random moments on a database closed in order:
// a mark left standing always names sound files (a reader trusts it and
// finds by the name index what the data file holds), and after the next
// writer's repair where it does not, every client is there as before.
TEST(RebuildCrash, KilledAtRandomMomentsLeavesNoMarkOverFilesThatDoNotMatch) {
  const int rounds = Rounds(15);
  testing::ScopedTempDir dir;
  std::mt19937 rng(20270101);
  std::string csv = "Name,RefNo\n";
  for (int i = 1; i <= 3000; ++i) {
    csv += (i % 7 == 0 ? "Schmidt " : "Client ") + std::to_string(i) + "," + std::to_string(i) + "\n";
  }
  testing::WriteWholeFile("all.csv", csv);
  ASSERT_EQ(RunFolixdb({"import", kBase, "all.csv"}).exit_code, 0);
  ASSERT_EQ(RunFolixdb({"delete", kBase, "70"}).exit_code, 0);
  const ToolResult expected = RunFolixdb({"export", kBase, "--order", "name"});
  const ToolResult expected_find = RunFolixdb({"find", kBase, "schmidt 1*"});
  ASSERT_EQ(expected_find.exit_code, 0);
  KillMoments moments([](int) { return std::vector<std::string>{"rebuild", kBase}; });
  int killed = 0, marked = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (moments.StartAndKill({"rebuild", kBase}, rng)) ++killed;
    const ToolResult check = RunFolixdb({"check", kBase});
    if (check.err.find("its mark holds") != std::string::npos) {
      ++marked;
      EXPECT_EQ(check.exit_code, 0) << check.out;
      const ToolResult found = RunFolixdb({"find", kBase, "schmidt 1*"});
      EXPECT_TRUE(found.out == expected_find.out) << "find differs under the mark: " << found.err;
    }
    ASSERT_EQ(RunFolixdb({"import", kBase, "-"}, "Name,RefNo\n").exit_code, 0);  // repairs
    ASSERT_TRUE(CheckPasses(kBase));
    const ToolResult now = RunFolixdb({"export", kBase, "--order", "name"});
    EXPECT_TRUE(now.out == expected.out) << "the clients differ after the repair: " << now.err;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(killed, rounds / 4);
  std::printf("rebuild crash test: %d rounds, %d killed, %d left the mark\n", rounds, killed, marked);
}

}  // namespace
}  // namespace folix

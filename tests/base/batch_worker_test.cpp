// Work done on a second thread in batches, in order.
#include "base/batch_worker.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace folix {
namespace {

// What the work saw: the items in the order done, the threads it ran on,
// and whether it ever ran on two threads at once.
struct Seen {
  std::vector<int> items;
  std::vector<std::thread::id> threads;
  std::atomic<int> running{0};
  bool overlapped = false;
};

BatchWorker<int>::Work Recorder(Seen& seen) {
  return [&seen](const std::vector<int>& batch) {
    if (seen.running.fetch_add(1) != 0) seen.overlapped = true;
    seen.items.insert(seen.items.end(), batch.begin(), batch.end());
    seen.threads.push_back(std::this_thread::get_id());
    seen.running.fetch_sub(1);
  };
}

TEST(BatchWorker, ItemsAreDoneInTheOrderAddedOnOneThreadAtATime) {
  Seen seen;
  std::vector<int> want;
  {
    BatchWorker<int> worker(16, Recorder(seen));
    for (int i = 0; i < 1000; ++i) {
      worker.Add(i);
      want.push_back(i);
      // A drain now and then: everything added so far is done when it returns.
      if (i % 333 == 0) {
        worker.Drain();
        ASSERT_EQ(seen.items, want);
      }
    }
  }  // the items of the last, partial batch too
  EXPECT_EQ(seen.items, want);
  EXPECT_FALSE(seen.overlapped);
  // The full batches went to the second thread.
  EXPECT_NE(std::count(seen.threads.begin(), seen.threads.end(), std::this_thread::get_id()),
            static_cast<std::ptrdiff_t>(seen.threads.size()));
}

TEST(BatchWorker, FewerItemsThanABatchAreDoneWithoutASecondThread) {
  Seen seen;
  {
    BatchWorker<int> worker(100, Recorder(seen));
    for (int i = 0; i < 99; ++i) worker.Add(i);
    EXPECT_TRUE(seen.items.empty());  // nothing done before a drain or the end
  }
  ASSERT_EQ(seen.items.size(), 99u);
  EXPECT_EQ(seen.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
  Seen none;
  { BatchWorker<int> worker(100, Recorder(none)); }
  EXPECT_TRUE(none.threads.empty());  // no items, no work
}

// Where the system gives no second thread (a user at the limit of its
// processes), every item is still done, in order, on the caller's thread.
TEST(BatchWorker, WithoutASecondThreadTheWorkIsDoneOnTheCallers) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a child as a user at its process limit";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No process more for the user "nobody": a thread is refused.
    const rlimit none = {0, 0};
    if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &none) != 0) _exit(3);
    if (std::thread::hardware_concurrency() == 0) _exit(4);
    Seen seen;
    std::vector<int> want;
    {
      BatchWorker<int> worker(16, Recorder(seen));
      for (int i = 0; i < 100; ++i) {
        worker.Add(i);
        want.push_back(i);
      }
    }
    const bool alone = std::all_of(seen.threads.begin(), seen.threads.end(),
                                   [](std::thread::id id) { return id == std::this_thread::get_id(); });
    _exit(seen.items == want && alone && !seen.threads.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace folix

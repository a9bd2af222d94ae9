// Work done on a second thread in the order it was handed over, while the
// thread that hands it over goes on with its own: a reader walks a large
// database while the text of the clients it has read is made and written.
//
// Items are gathered into batches; a full batch goes to the second thread,
// which does `work` on one batch at a time, in order. The second thread is
// started by the first full batch only, so that a few items never cost a
// thread. `work` runs on one thread at a time, never on two at once: what
// it touches (an output buffer, a stream) belongs to the worker between a
// hand-over and the next Drain, and to the caller after it. Where the
// system refuses a thread, the work is done on the caller's, batch by batch.
//
// Not for work that may throw: `work` must catch what it raises.
#ifndef FOLIX_BASE_BATCH_WORKER_H_
#define FOLIX_BASE_BATCH_WORKER_H_

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace folix {

template <typename Item>
class BatchWorker {
 public:
  using Work = std::function<void(const std::vector<Item>& batch)>;

  // Batches of `batch_size` items (at least 1) go to `work`.
  BatchWorker(size_t batch_size, Work work) : batch_size_(batch_size > 0 ? batch_size : 1), work_(std::move(work)) {}
  // Does the items left, then ends the second thread.
  ~BatchWorker() {
    Drain();
    if (!worker_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_worker_.notify_one();
    worker_.join();
  }
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  // Adds an item; a batch that fills goes to the second thread.
  void Add(const Item& item) {
    filling_.push_back(item);
    if (filling_.size() == batch_size_) HandOver();
  }

  // Returns once `work` has done every item added so far: waits for the
  // second thread's batch, then does the items not yet handed over here.
  void Drain() {
    WaitIdle();
    if (!filling_.empty()) work_(filling_);
    filling_.clear();
  }

 private:
  // Waits until the second thread has no batch.
  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !busy_; });
  }

  // Gives the full batch to the second thread once it has done the one
  // before; keeps filling the one it did.
  void HandOver() {
    if (!worker_.joinable() && !alone_) {
      try {
        worker_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        alone_ = true;  // no thread to be had (a limit on threads): the work is done here
      }
    }
    if (alone_) {
      work_(filling_);
      filling_.clear();
      return;
    }
    {
      std::unique_lock<std::mutex> lock(mutex_);
      idle_.wait(lock, [this] { return !busy_; });
      std::swap(filling_, handed_);
      busy_ = true;
    }
    filling_.clear();
    wake_worker_.notify_one();
  }

  // The second thread: one batch at a time until told to stop.
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_worker_.wait(lock, [this] { return busy_ || stopping_; });
      if (!busy_) return;
      lock.unlock();
      work_(handed_);
      lock.lock();
      busy_ = false;
      idle_.notify_one();
    }
  }

  const size_t batch_size_;
  const Work work_;
  std::vector<Item> filling_;  // the caller's
  std::vector<Item> handed_;   // the second thread's while busy_
  std::mutex mutex_;
  std::condition_variable wake_worker_;
  std::condition_variable idle_;
  bool busy_ = false;
  bool stopping_ = false;
  bool alone_ = false;  // the system gave no second thread
  std::thread worker_;
};

}  // namespace folix

#endif  // FOLIX_BASE_BATCH_WORKER_H_

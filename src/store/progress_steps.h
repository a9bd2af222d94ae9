// How long work of the store (adding another database, a backup, a rebuild,
// a list) tells its caller how far it has come, and lets it stop.
//
// The work calls ProgressSteps::GoOn with each record number it reaches;
// every kProgressEvery records (also where it jumps over records it need
// not read) the hook hears the record reached and the last one, and says
// whether to go on. The work stops between two clients when it says no.
#ifndef FOLIX_STORE_PROGRESS_STEPS_H_
#define FOLIX_STORE_PROGRESS_STEPS_H_

#include <climits>
#include <cstdint>
#include <functional>
#include <utility>

namespace folix {

// Records between two reports.
inline constexpr int32_t kProgressEvery = 1000;

// Hears the record reached and the last one; false to stop the work.
using ProgressHook = std::function<bool(int32_t reached, int32_t last)>;

class ProgressSteps {
 public:
  explicit ProgressSteps(ProgressHook hook) : hook_(std::move(hook)) {}

  // At record `reached` of `last`: asks the hook when a step was passed
  // since it was asked last. False when it says stop (and from then on).
  bool GoOn(int32_t reached, int32_t last) {
    if (stopped_) return false;
    if (reached < next_) return true;
    next_ = (int64_t{reached} / kProgressEvery + 1) * kProgressEvery;
    if (!hook_) return true;
    stopped_ = !hook_(reached, last);
    return !stopped_;
  }

  // The record number of the next report: work that passes over records
  // without reading them stops there, so that the hook is heard.
  int32_t Next() const { return next_ > INT32_MAX ? INT32_MAX : static_cast<int32_t>(next_); }

 private:
  ProgressHook hook_;
  int64_t next_ = kProgressEvery;
  bool stopped_ = false;
};

}  // namespace folix

#endif  // FOLIX_STORE_PROGRESS_STEPS_H_

// The real print queue of the tests: cupsd with a cups-pdf queue as the
// default destination (.ci/cups-pdf-queue sets it up), the way a
// driverless office printer takes jobs. What a job prints lands as a PDF in
// the folder of cups-pdf's "Out" setting.
#ifndef FOLIX_TESTS_SUPPORT_CUPS_QUEUE_H_
#define FOLIX_TESTS_SUPPORT_CUPS_QUEUE_H_

#include <set>
#include <string>

namespace folix {

struct CupsPdfQueue {
  std::string name;     // the default destination
  std::string out_dir;  // where its PDFs land
};

// Finds the queue; false with `*why` (the words for a skipped test) when
// lp, the scheduler or a cups-pdf default destination is missing.
bool FindCupsPdfQueue(CupsPdfQueue* queue, std::string* why);

// The names of the files in `dir` now.
std::set<std::string> FilesIn(const std::string& dir);

// Waits, up to `seconds`, for a PDF in the queue's folder that is not one
// of `before` and whose text holds `token`; its path, or "" when none came.
std::string AwaitPrintedPdf(const CupsPdfQueue& queue, const std::set<std::string>& before,
                            const std::string& token, int seconds);

}  // namespace folix

#endif  // FOLIX_TESTS_SUPPORT_CUPS_QUEUE_H_

// Index pages written to their file in runs.
#include "engine/page_run.h"

#include "engine/data_file.h"

namespace folix {

void PageRunWriter::Add(int32_t n, IndexPage& page) {
  // With first_ 5 and count_ 3 only page 8 extends the run; any other number writes pages 5 to 7
  // first.
  if (count_ > 0 && (n != first_ + count_ || count_ == kRunPages)) Flush();
  if (count_ == 0) first_ = n;
  PackPage(page, index_.KeyLength);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&page);
  // Copied after packing, so the run no longer needs `page` once Add returns.
  run_.insert(run_.end(), bytes, bytes + index_.RecordSize);
  ++count_;
}

void PageRunWriter::Flush() {
  if (count_ == 0) return;
  WriteRecordRun(index_, first_, count_, run_.data());
  run_.clear();
  // A zero count makes the next Add set first_ anew.
  count_ = 0;
}

}  // namespace folix

// Records read ahead in runs.
#include "store/record_window.h"

#include <algorithm>

namespace folix {

namespace {

// The longest run read in one transfer.
constexpr int32_t kRunRecords = 256;
// Records between two wanted ones that are read along rather than skipped.
constexpr int32_t kGapRecords = 64;

}  // namespace

bool RecordWindow::ReadMapped(RecordFile& data, const std::vector<int32_t>& refs) {
  const int64_t size = static_cast<int64_t>(RecordCount(data)) * data.RecordSize;
  MappedFile& map = data.Mapping;
  if ((map.fd() != data.file.fd || map.size() != size) && !map.Map(data.file.fd, size)) return false;
  pieces_.clear();
  for (size_t i = 0; i < refs.size(); ++i) {
    if (refs[i] < 1 || refs[i] >= RecordCount(data)) continue;
    pieces_.push_back({static_cast<int64_t>(refs[i]) * data.RecordSize, sizeof(ClientRecord), &records_[i]});
  }
  return map.Copy(pieces_);
}

void RecordWindow::Read(RecordFile& data, const std::vector<int32_t>& refs) {
  records_.resize(refs.size());
  // Where the mapped file fails, the reads meet the file as it is now (cut
  // shorter: fatal, as a read past the end is).
  if (ReadsMapped(data) && ReadMapped(data, refs)) return;
  order_.resize(refs.size());
  for (size_t i = 0; i < refs.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&refs](size_t a, size_t b) { return refs[a] < refs[b]; });
  size_t at = 0;
  while (at < order_.size() && refs[order_[at]] < 1) ++at;
  while (at < order_.size() && refs[order_[at]] < RecordCount(data)) {
    const int32_t first = refs[order_[at]];
    size_t end = at + 1;  // the wanted records this run covers
    while (end < order_.size() && refs[order_[end]] < RecordCount(data) &&
           refs[order_[end]] - refs[order_[end - 1]] <= kGapRecords &&
           refs[order_[end]] - first < kRunRecords) {
      ++end;
    }
    const int32_t count = refs[order_[end - 1]] - first + 1;
    run_.resize(static_cast<size_t>(count));
    ReadRecordRun(data, first, count, run_.data());
    for (size_t k = at; k < end; ++k) {
      records_[order_[k]] = run_[static_cast<size_t>(refs[order_[k]] - first)];
    }
    at = end;
  }
}

}  // namespace folix

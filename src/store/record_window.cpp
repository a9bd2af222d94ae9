// Records read ahead in runs, or copied from the mapped file one by one.
#include "store/record_window.h"

#include <algorithm>

namespace folix {

namespace {

// The longest run read in one transfer.
constexpr int32_t kRunRecords = 256;
// Records between two wanted ones that are read along rather than skipped.
constexpr int32_t kGapRecords = 64;
// How many records ahead of the one copied the mapped file's bytes are
// fetched: enough to hide the memory's latency, few enough to stay in the
// processor's cache until their copy.
constexpr size_t kFetchAhead = 8;

// The byte offset of record `n` in `data`.
int64_t RecordOffset(const RecordFile& data, int32_t n) { return static_cast<int64_t>(n) * data.RecordSize; }

// Maps `data` whole unless it is mapped at its present size; false when the
// system refuses.
bool MapWhole(RecordFile& data) {
  const int64_t size = RecordOffset(data, RecordCount(data));
  MappedFile& map = data.Mapping;
  return (map.fd() == data.file.fd && map.size() == size) || map.Map(data.file.fd, size);
}

}  // namespace

void RecordWindow::Read(RecordFile& data, const std::vector<int32_t>& refs) {
  refs_ = refs;
  mapped_ = ReadsMapped(data) && MapWhole(data) ? &data : nullptr;
  if (mapped_ == nullptr) ReadRuns(data, refs);
}

void RecordWindow::CopyRecord(size_t i, ClientRecord* out) {
  if (mapped_ == nullptr) {
    *out = records_[i];
    return;
  }
  const MappedFile& map = mapped_->Mapping;
  if (i + kFetchAhead < refs_.size()) {
    map.Prefetch(RecordOffset(*mapped_, refs_[i + kFetchAhead]), sizeof(ClientRecord));
  }
  // Where the mapped file fails (cut shorter since it was mapped), the read
  // meets the file as it is now: fatal, as a read past the end is.
  if (!map.CopyOne(RecordOffset(*mapped_, refs_[i]), sizeof(ClientRecord), out)) {
    ReadRecord(*mapped_, refs_[i], out);
  }
}

const ClientRecord& RecordWindow::Record(size_t i) {
  if (mapped_ == nullptr) return records_[i];
  CopyRecord(i, &current_);
  return current_;
}

void RecordWindow::ReadRuns(RecordFile& data, const std::vector<int32_t>& refs) {
  records_.resize(refs.size());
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

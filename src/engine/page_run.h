// Index pages written to their file in runs.
//
// The one writer of packed pages: the write-back of the page buffer and the
// bulk build of an index both hand it their pages in ascending page order;
// each run of consecutive page numbers (at most kRunPages of them) goes to
// the file in one transfer. A failing write is fatal, as for any record.
#ifndef FOLIX_ENGINE_PAGE_RUN_H_
#define FOLIX_ENGINE_PAGE_RUN_H_

#include <cstdint>
#include <vector>

#include "engine/index_file.h"

namespace folix {

class PageRunWriter {
 public:
  // Pages written in one transfer at most.
  static constexpr int32_t kRunPages = 64;

  explicit PageRunWriter(IndexTree& index) : index_(index) {}
  PageRunWriter(const PageRunWriter&) = delete;
  PageRunWriter& operator=(const PageRunWriter&) = delete;

  // Packs `page` (its image is packed in place) and adds it as page `n`; a
  // page that does not follow the run, or a full run, writes the run first.
  void Add(int32_t n, IndexPage& page);

  // Writes the run that is left, if any.
  void Flush();

 private:
  IndexTree& index_;
  int32_t first_ = 0;
  int32_t count_ = 0;
  std::vector<uint8_t> run_;
};

}  // namespace folix

#endif  // FOLIX_ENGINE_PAGE_RUN_H_

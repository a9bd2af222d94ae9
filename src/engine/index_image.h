// An index read whole as its file holds it, for a reader that needs every
// page of the tree at once (counting its entries, taking a range of keys):
// a few large transfers instead of one read per page, and no page-buffer
// slot taken.
//
// The image is the file's, so it is only what the index holds for a reader
// of an index that no writer in this program has changed (nothing of it in
// the page buffer). A damaged tree never ends the program here: the walk
// stops and says so, and the caller reads the data file instead.
#ifndef FOLIX_ENGINE_INDEX_IMAGE_H_
#define FOLIX_ENGINE_INDEX_IMAGE_H_

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/index_file.h"

namespace folix {

// Called for each page a walk reaches, in the in-memory layout, its items
// 1..ItemCount checked (keys no longer than the key length).
using ImagePageVisitor = std::function<void(const IndexPage& page)>;

class IndexImage {
 public:
  // Reads the pages of the open index `index` from its file. False, with
  // nothing read, when the file cannot be read whole (a read fails or comes
  // back short).
  bool Read(IndexTree& index);

  // Calls `visit` once for every page of the tree, from the root down level
  // by level (so the entries come in no particular order), and returns how
  // many entries the tree holds; -1 when nothing was read, or the tree is
  // damaged: a page outside the file or reached twice, deeper than
  // MaxHeight levels, an item count outside 0..42, leaf and inner entries
  // mixed, a key longer than the key length (some pages may have been
  // visited then).
  int64_t VisitPages(const ImagePageVisitor& visit) const;

 private:
  bool read_ = false;
  int32_t root_ = 0;
  int key_length_ = 0;
  uint32_t page_size_ = 0;
  int32_t pages_ = 0;            // pages 1..pages_ are in the image
  std::unique_ptr<uint8_t[]> bytes_;  // page n at (n - 1) x page_size_
};

}  // namespace folix

#endif  // FOLIX_ENGINE_INDEX_IMAGE_H_

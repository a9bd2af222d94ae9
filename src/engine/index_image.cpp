// An index read whole as its file holds it.
#include "engine/index_image.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos_file.h"

namespace folix {

namespace {

// Larger files are not read whole: the index of a full client database is
// about a mebibyte, and a reader falls back on the data file anyway.
constexpr size_t kImageLimit = size_t{64} << 20;

}  // namespace

bool IndexImage::Read(IndexTree& index) {
  *this = IndexImage();
  const uint32_t page_size = index.RecordSize;
  if (!index.IsOpen || index.KeyLength < 1 || index.KeyLength > MaxKeyLen ||
      page_size != PageSizeFor(index.KeyLength) || index.TotalRecords < 1) {
    return false;
  }
  const int32_t pages = index.TotalRecords - 1;
  if (static_cast<size_t>(pages) > kImageLimit / page_size) return false;
  // Not cleared first: the read fills every byte or the image is dropped.
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(pages) * page_size + 1]);
  int moved = 0;
  const bool read = pages == 0 || (SeekRecord(index.file, 1) == kIoOk &&
                                   ReadRecords(index.file, bytes.get(), pages, &moved) == kIoOk &&
                                   moved == pages);
  if (!read) return false;
  read_ = true;
  root_ = index.Root;
  key_length_ = index.KeyLength;
  page_size_ = page_size;
  pages_ = pages;
  bytes_ = std::move(bytes);
  return true;
}

int64_t IndexImage::VisitPages(const ImagePageVisitor& visit) const {
  if (!read_) return -1;
  if (root_ == 0) return 0;
  struct Step {
    int32_t page;
    int depth;
  };
  std::vector<uint8_t> seen(static_cast<size_t>(pages_) + 1, 0);
  const auto inside = [&](int32_t n) { return n >= 1 && n <= pages_ && seen[static_cast<size_t>(n)] == 0; };
  if (!inside(root_)) return -1;
  std::vector<Step> queue{{root_, 1}};
  seen[static_cast<size_t>(root_)] = 1;
  int64_t entries = 0;
  IndexPage page;
  for (size_t at = 0; at < queue.size(); ++at) {
    const Step step = queue[at];
    std::memcpy(&page, bytes_.get() + static_cast<size_t>(step.page - 1) * page_size_, page_size_);
    UnpackPage(page, key_length_);
    const int count = page.ItemCount;
    if (count < 0 || count > kPageItems) return -1;
    const bool leaf = page.LeftChild == 0;
    for (int i = 0; i <= count; ++i) {
      const int32_t child = ChildOf(page, i);
      if ((child == 0) != leaf) return -1;
      if (leaf) continue;
      if (step.depth >= MaxHeight || !inside(child)) return -1;
      seen[static_cast<size_t>(child)] = 1;
      queue.push_back({child, step.depth + 1});
    }
    for (int i = 1; i <= count; ++i) {
      if (ItemOf(page, i).KeyLen > key_length_) return -1;
    }
    visit(page);
    entries += count;
  }
  return entries;
}

}  // namespace folix

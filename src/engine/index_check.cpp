// Verification of the chain of freed records and of an index's B-tree,
// reporting findings as text.
#include "engine/index_check.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/file_steps.h"
#include "engine/index_search.h"
#include "engine/page_buffer.h"

namespace folix {

namespace {

// Collects findings, keeping the first kMaxFindings and counting the rest.
class Findings {
 public:
  explicit Findings(std::vector<std::string>& out) : out_(out) {}
  // The summary line is written only on destruction, so `out_` must outlive this object. With 53
  // findings the vector ends up with 50 of them and "... and 3 more findings".
  ~Findings() {
    if (dropped_ > 0) out_.push_back("... and " + std::to_string(dropped_) + " more findings");
  }
  // The limit applies to the size of the whole vector, so entries the caller had in it beforehand
  // count towards it.
  void Add(std::string text) {
    if (out_.size() < kMaxFindings) {
      out_.push_back(std::move(text));
    } else {
      ++dropped_;
    }
  }

 private:
  std::vector<std::string>& out_;
  size_t dropped_ = 0;
};

// Reads record `n` of `file` without the fatal path; false when it fails.
bool ReadQuietly(RecordFile& file, int32_t n, void* buffer) {
  // A pending image takes precedence over the bytes in the file. `buffer` must have room for
  // RecordSize bytes on either route.
  if (const uint8_t* pending = PendingFreeImage(file, n)) {
    std::memcpy(buffer, pending, file.RecordSize);
    return true;
  }
  if (SeekRecord(file.file, n) != kIoOk) return false;
  // The count decides success: `moved` starts at 0, so a read that delivers no whole record is
  // reported as a failure.
  int moved = 0;
  ReadRecords(file.file, buffer, 1, &moved);
  return moved == 1;
}

std::string Page(int32_t n) { return "page " + std::to_string(n); }

// Prints a key for a finding: its bytes, with "?" for control characters.
std::string Shown(std::string_view key) {
  std::string out = "\"";
  // The cast makes bytes from 128 up compare as large values; as signed characters they would be
  // negative and turn into "?".
  for (char c : key) out += static_cast<uint8_t>(c) < 32 ? '?' : c;
  return out + "\"";
}

// Follows the links from FirstFree, each held in the first four bytes of a freed record, until -1
// or the first broken link.
void WalkChain(RecordFile& file, Findings& findings, std::vector<int32_t>* freed) {
  std::vector<uint8_t> seen(file.TotalRecords > 0 ? file.TotalRecords : 0, 0);
  std::vector<uint8_t> record(file.RecordSize > 4 ? file.RecordSize : 4);
  int32_t n = file.FirstFree;
  int32_t length = 0;
  while (n != -1) {
    // Record 0 is the header, so a link to it is as wrong as one past the end. This test must
    // precede `seen[n]`, which has no slot for such a number.
    if (n < 1 || n >= file.TotalRecords) {
      findings.Add("free chain: link " + std::to_string(n) + " is outside the file (" +
                   std::to_string(file.TotalRecords) + " records)");
      break;
    }
    // Marking visited records bounds the loop on a damaged chain: 3, 7, 3 stops at the second 3
    // with a length of 2.
    if (seen[n]) {
      findings.Add("free chain: record " + std::to_string(n) + " is reached twice (a cycle)");
      break;
    }
    seen[n] = 1;
    ++length;
    // Recorded before the read, so an unreadable record still counts as freed and is not reported
    // as lost by the tree walk.
    if (freed != nullptr) freed->push_back(n);
    if (!ReadQuietly(file, n, record.data())) {
      findings.Add("free chain: record " + std::to_string(n) + " cannot be read");
      break;
    }
    std::memcpy(&n, record.data(), sizeof n);
  }
  // Also compared after a broken link, so one break can produce two findings.
  if (length != file.FreeCount) {
    findings.Add("free chain: " + std::to_string(length) + " records on the chain, the header counts " +
                 std::to_string(file.FreeCount));
  }
}

// The walk over an index's tree.
class TreeWalk {
 public:
  TreeWalk(IndexTree& index, Findings& findings, const IndexEntryVisitor& visit)
      : index_(index), findings_(findings), visit_(visit),
        in_tree_(index.TotalRecords > 0 ? index.TotalRecords : 0, 0) {}

  // Freed pages are marked first so that Walk can notice a page that is in both places; the final
  // sweep needs both sets of marks.
  void Run(const std::vector<int32_t>& freed) {
    for (int32_t n : freed) {
      if (n >= 1 && n < index_.TotalRecords) in_tree_[n] = 2;
    }
    if (index_.Root != 0) Walk(index_.Root, 1);
    int32_t lost = 0;
    int32_t first_lost = 0;
    // Pages below one where the walk stopped early, or behind a break in the free chain, are still
    // 0 here and count as lost too.
    for (int32_t n = 1; n < index_.TotalRecords; ++n) {
      if (in_tree_[n] != 0) continue;
      if (lost++ == 0) first_lost = n;
    }
    if (lost > 0) {
      findings_.Add(std::to_string(lost) + " pages are neither in the tree nor on the free chain (the first is " +
                    Page(first_lost) + ")");
    }
  }

 private:
  // The page image of `n` in the in-memory layout; false when unreadable.
  bool Load(int32_t n, IndexPage& page) {
    // A buffered page is already in the in-memory layout and must not be unpacked again.
    if (const IndexPage* buffered = FindBufferedPage(index_, n)) {
      page = *buffered;
      return true;
    }
    // A packed record fills only part of the structure, for key length 5 593 of 2735 bytes;
    // zeroing gives the rest defined values.
    std::memset(&page, 0, sizeof page);
    if (!ReadQuietly(index_, n, &page)) return false;
    UnpackPage(page, index_.KeyLength);
    return true;
  }

  void Walk(int32_t n, int depth) {
    if (n < 1 || n >= index_.TotalRecords) {
      findings_.Add(Page(n) + " is outside the file (" + std::to_string(index_.TotalRecords) + " records)");
      return;
    }
    // Not descending again ends the recursion when a child link leads back to an ancestor.
    if (in_tree_[n] == 1) {
      findings_.Add(Page(n) + " is reached twice in the tree");
      return;
    }
    // Only reported: the page is still walked, and its mark becomes 1 so that a second visit is
    // noticed.
    if (in_tree_[n] == 2) findings_.Add(Page(n) + " is in the tree and on the free chain");
    in_tree_[n] = 1;
    if (depth > MaxHeight) {
      findings_.Add(Page(n) + " lies deeper than " + std::to_string(MaxHeight) + " levels");
      return;
    }
    IndexPage page;
    if (!Load(n, page)) {
      findings_.Add(Page(n) + " cannot be read");
      return;
    }
    // Checked before any item is touched, since a larger count would index past the 42 items and a
    // negative one is possible in the signed byte.
    const int count = page.ItemCount;
    if (count < 0 || count > kPageItems) {
      findings_.Add(Page(n) + " holds an item count of " + std::to_string(count));
      return;
    }
    // The root may hold a single item, but not none, because an empty tree has Root 0. A low count
    // does not stop the walk.
    const int least = depth == 1 ? 1 : kMinItems;
    if (count < least) {
      findings_.Add(Page(n) + " holds " + std::to_string(count) + " items, fewer than " + std::to_string(least));
    }
    // LeftChild decides what the page is, and the other children must agree with it.
    const bool leaf = page.LeftChild == 0;
    for (int i = 0; i <= count; ++i) {
      if ((ChildOf(page, i) == 0) != leaf) {
        findings_.Add(Page(n) + " mixes leaf and inner entries");
        break;
      }
    }
    if (leaf) {
      // The leftmost leaf sets the level for all others; 0 means no leaf yet, as levels start at
      // 1.
      if (leaf_depth_ == 0) leaf_depth_ = depth;
      if (depth != leaf_depth_) {
        findings_.Add(Page(n) + " is a leaf at level " + std::to_string(depth) + ", others are at level " +
                      std::to_string(leaf_depth_));
      }
    }
    // Visits the tree in key order: with two items the sequence is child 0, item 1, child 1, item
    // 2, child 2. Entry relies on this order.
    for (int i = 0; i <= count; ++i) {
      if (i > 0) Entry(n, ItemOf(page, i));
      const int32_t child = ChildOf(page, i);
      if (child != 0) Walk(child, depth + 1);
    }
  }

  // Checks one entry against the one before it in the tree's order.
  void Entry(int32_t n, const IndexItem& item) {
    // Such an entry is neither compared nor visited, and the next one is checked against the last
    // entry that passed.
    if (item.KeyLen > index_.KeyLength) {
      findings_.Add(Page(n) + " holds a key of " + std::to_string(item.KeyLen) + " characters, above the key length " +
                    std::to_string(index_.KeyLength));
      return;
    }
    const std::string_view key = KeyOf(item);
    if (have_previous_) {
      // With duplicates, key "A" with record 7 may follow "A" with record 3, but not the reverse.
      // Without them the second "A" counts as occurring twice whatever its record.
      const int c = CompareKeys(previous_key_, key, previous_ref_, item.DataRef, index_.AllowDuplicates);
      if (c == 0) {
        findings_.Add(Page(n) + ": the entry " + Shown(key) + " (record " + std::to_string(item.DataRef) +
                      ") occurs twice");
      } else if (c > 0) {
        findings_.Add(Page(n) + ": the entry " + Shown(key) + " (record " + std::to_string(item.DataRef) +
                      ") is out of order after " + Shown(previous_key_));
      }
    }
    // The key is copied because the view points into a page local to one Walk call. Updating even
    // after a finding keeps one jump from repeating: in 1, 9, 3, 4 only 3 is reported.
    previous_key_.assign(key);
    previous_ref_ = item.DataRef;
    have_previous_ = true;
    if (visit_) visit_(key, item.DataRef);
  }

  IndexTree& index_;
  Findings& findings_;
  const IndexEntryVisitor& visit_;
  std::vector<uint8_t> in_tree_;  // 1 in the tree, 2 on the free chain
  int leaf_depth_ = 0;
  bool have_previous_ = false;
  std::string previous_key_;
  int32_t previous_ref_ = 0;
};

}  // namespace

void CheckFreeChain(RecordFile& file, std::vector<std::string>& findings, std::vector<int32_t>* freed) {
  Findings f(findings);
  WalkChain(file, f, freed);
}

std::vector<std::string> CheckIndex(IndexTree& index, const IndexEntryVisitor& visit) {
  std::vector<std::string> out;
  {
    // The inner block destroys `findings` before `out` is returned, so the summary line is
    // included.
    Findings findings(out);
    // Item positions follow from the key length, for 8 a page of 42 x 17 + 5 = 719 bytes, so with
    // another page size nothing further is examined.
    if (index.RecordSize != PageSizeFor(index.KeyLength)) {
      findings.Add("the page size " + std::to_string(index.RecordSize) + " does not fit the key length " +
                   std::to_string(index.KeyLength));
    } else {
      std::vector<int32_t> freed;
      WalkChain(index, findings, &freed);
      TreeWalk walk(index, findings, visit);
      walk.Run(freed);
    }
  }
  return out;
}

}  // namespace folix

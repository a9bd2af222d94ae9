// A read-only view of an open file's bytes, straight from the system's
// file cache, for readers that take records here and there in a large file
// (a walk in key order): a record costs a copy from memory instead of a
// system call, and no byte of the file is transferred twice.
//
// Another program may cut the file shorter while it is mapped; touching the
// part that is gone would end the program with SIGBUS. Copy catches that
// fault and reports the bytes as missing instead, so a caller never sees it.
#ifndef FOLIX_PLATFORM_MAPPED_FILE_H_
#define FOLIX_PLATFORM_MAPPED_FILE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace folix {

// One piece to copy: `count` bytes from byte `offset` of the file to `out`.
struct MappedPiece {
  int64_t offset;
  size_t count;
  void* out;
};

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  // A moved mapping belongs to its new holder; the old one holds none.
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;

  // Maps the first `size` bytes of the open file `fd` (dropping an earlier
  // mapping); false, with nothing mapped, when the system refuses (the
  // caller reads the file instead) or `size` is not positive.
  bool Map(int fd, int64_t size);
  void Unmap();
  bool IsMapped() const { return base_ != nullptr; }
  // The descriptor and size mapped (-1 and 0 when none).
  int fd() const { return fd_; }
  int64_t size() const { return size_; }

  // Copies every piece. False when a piece lies outside the mapping or the
  // file no longer holds all of its bytes (cut shorter since it was
  // mapped); some pieces may have been copied then.
  bool Copy(const std::vector<MappedPiece>& pieces) const;
  // Copies `count` bytes from byte `offset` to `out`, as Copy does one piece.
  bool CopyOne(int64_t offset, size_t count, void* out) const;
  // Asks the processor to fetch the bytes of a piece about to be copied, so
  // that the copy need not wait for them; a hint that never faults, and
  // none outside the mapping.
  void Prefetch(int64_t offset, size_t count) const;

 private:
  // Copies `count` pieces from `pieces` on, as Copy does.
  bool CopyPieces(const MappedPiece* pieces, size_t count) const;

  const uint8_t* base_ = nullptr;
  int64_t size_ = 0;
  int fd_ = -1;
};

}  // namespace folix

#endif  // FOLIX_PLATFORM_MAPPED_FILE_H_

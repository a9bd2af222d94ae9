// Mapped files, with the fault of a file cut shorter caught.
#include "platform/mapped_file.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <utility>

namespace folix {

namespace {

// Where a copy in progress resumes when the file faults; null outside one.
// Volatile, with signal fences around the copy: the handler reads it, so
// the compiler must neither drop the store before the copy as dead (it is
// cleared again right after) nor move the copy's loads across it.
thread_local sigjmp_buf* volatile CopyResume = nullptr;
struct sigaction OtherBusAction;

// A SIGBUS during a copy ends the copy; any other is handled as before the
// handler was put in place.
void OnBusFault(int signal_number, siginfo_t* info, void* context) {
  if (CopyResume != nullptr) siglongjmp(*CopyResume, 1);
  if ((OtherBusAction.sa_flags & SA_SIGINFO) != 0 && OtherBusAction.sa_sigaction != nullptr) {
    OtherBusAction.sa_sigaction(signal_number, info, context);
    return;
  }
  if (OtherBusAction.sa_handler != SIG_DFL && OtherBusAction.sa_handler != SIG_IGN) {
    OtherBusAction.sa_handler(signal_number);
    return;
  }
  // The default: the fault ends the program, as it would have.
  signal(SIGBUS, SIG_DFL);
  raise(SIGBUS);
}

void CatchBusFaults() {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_sigaction = OnBusFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &OtherBusAction) == 0;
  }();
  (void)installed;
}

// The copies, one after the other. Kept apart from the sigsetjmp, so that
// nothing the caller needs after a jump lives in a register here.
void CopyAll(const uint8_t* base, const MappedPiece* pieces, size_t count) {
  for (size_t i = 0; i < count; ++i) std::memcpy(pieces[i].out, base + pieces[i].offset, pieces[i].count);
}

}  // namespace

MappedFile::~MappedFile() { Unmap(); }

MappedFile::MappedFile(MappedFile&& other) noexcept { *this = std::move(other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this == &other) return *this;
  Unmap();
  base_ = std::exchange(other.base_, nullptr);
  size_ = std::exchange(other.size_, 0);
  fd_ = std::exchange(other.fd_, -1);
  return *this;
}

bool MappedFile::Map(int fd, int64_t size) {
  Unmap();
  if (fd < 0 || size <= 0) return false;
  CatchBusFaults();
  // A walk takes most of the file: its pages are mapped in one go rather
  // than fault by fault (a part cut off meanwhile is simply left unmapped).
  void* at = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (at == MAP_FAILED) return false;
  base_ = static_cast<const uint8_t*>(at);
  size_ = size;
  fd_ = fd;
  return true;
}

void MappedFile::Unmap() {
  if (base_ != nullptr) munmap(const_cast<uint8_t*>(base_), static_cast<size_t>(size_));
  base_ = nullptr;
  size_ = 0;
  fd_ = -1;
}

bool MappedFile::Copy(const std::vector<MappedPiece>& pieces) const {
  return CopyPieces(pieces.data(), pieces.size());
}

bool MappedFile::CopyOne(int64_t offset, size_t count, void* out) const {
  const MappedPiece piece = {offset, count, out};
  return CopyPieces(&piece, 1);
}

void MappedFile::Prefetch(int64_t offset, size_t count) const {
  if (base_ == nullptr || offset < 0 || offset > size_ || static_cast<int64_t>(count) > size_ - offset) return;
  constexpr size_t kCacheLine = 64;
  const uint8_t* const first = base_ + offset;
  for (size_t at = 0; at < count; at += kCacheLine) __builtin_prefetch(first + at);
  if (count > 0) __builtin_prefetch(first + count - 1);
}

bool MappedFile::CopyPieces(const MappedPiece* pieces, size_t count) const {
  if (base_ == nullptr) return false;
  for (size_t i = 0; i < count; ++i) {
    const MappedPiece& p = pieces[i];
    if (p.offset < 0 || p.offset > size_ || static_cast<int64_t>(p.count) > size_ - p.offset) return false;
  }
  sigjmp_buf resume;
  if (sigsetjmp(resume, 0) != 0) {
    CopyResume = nullptr;
    return false;
  }
  CopyResume = &resume;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  CopyAll(base_, pieces, count);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  CopyResume = nullptr;
  return true;
}

}  // namespace folix

// DOS text files.
#include "platform/dos_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/dos_file.h"
#include "platform/dos_names.h"
#include "platform/file_faults.h"
#include "platform/video.h"

namespace folix {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr size_t kReadChunk = 4096;

// Only one final colon is dropped, so "PRN:" binds like "PRN". A name that matches no device, the
// empty one included, falls through to kDisk.
TextFile::Kind KindOfName(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (SameDosName(name, "CON")) return TextFile::Kind::kConsole;
  if (SameDosName(name, "PRN") || SameDosName(name, "LPT1")) return TextFile::Kind::kPrinter;
  if (SameDosName(name, "NUL")) return TextFile::Kind::kNull;
  return TextFile::Kind::kDisk;
}

// Stores and returns the same value, so `io_result` matches what the caller got.
int Done(TextFile& f, int result) {
  f.io_result = result;
  return result;
}

// Opens the disk file with `flags` for `mode`, refusing anything but a
// regular file (a link to one counts as one): a directory, a pipe or a
// device is denied before a byte moves, and the open itself never waits on
// a pipe (one without a reader is refused at once).
int OpenDisk(TextFile& f, int flags, TextFile::Mode mode) {
  const std::string path = ResolveDosName(f.name);
  if (path.empty()) return Done(f, kIoFileNotFound);
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  // ENXIO is what a FIFO without a reader gives a write-only open that must not wait; it gets the
  // same result as the other non-regular files below.
  if (fd < 0) return Done(f, errno == ENXIO ? kIoAccessDenied : IoResultForPath(path, errno));
  struct stat st;
  // Asks the open descriptor, not the path, so the answer concerns the very file that was opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Done(f, kIoAccessDenied);
  }
  // Only the open had to be non-blocking. The other status flags, such as O_APPEND, are kept.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Set only after every check, so a refused open leaves `f` closed.
  f.fd = fd;
  f.mode = mode;
  return Done(f, kIoOk);
}

void StartReading(TextFile& f) {
  f.buffer.clear();
  f.pos = 0;
  f.at_end = false;
}

// Makes at least one unread byte available unless the text has ended;
// false at the end. Sets `*result` on a read error.
bool Fill(TextFile& f, int* result) {
  if (f.pos < f.buffer.size()) return true;
  f.buffer.clear();
  f.pos = 0;
  // A chunk that starts with Ctrl-Z leaves the buffer empty and sets `at_end`, which ends the
  // loop. NUL has no descriptor and never gets to a read.
  while (!f.at_end && f.fd >= 0) {
    char chunk[kReadChunk];
    const ssize_t n = FaultableRead(f.fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *result = IoResultFromErrno(errno);
      f.at_end = true;
      break;
    }
    if (n == 0) {
      f.at_end = true;
      break;
    }
    const std::string_view got(chunk, static_cast<size_t>(n));
    const size_t z = got.find(kCtrlZ);
    // Without a Ctrl-Z, `z` is npos and the whole chunk is taken. With one at offset 10, ten bytes
    // are kept and the rest of the chunk is dropped.
    f.buffer.assign(got.substr(0, z));
    if (z != std::string_view::npos) f.at_end = true;
    if (!f.buffer.empty()) return true;
  }
  return false;
}

// Looks without taking: callers advance `pos` themselves. The unsigned cast keeps byte 0xFF at
// 255, distinct from the -1 that means the end.
int Peek(TextFile& f, int* result) { return Fill(f, result) ? static_cast<unsigned char>(f.buffer[f.pos]) : -1; }

}  // namespace

TextFile::~TextFile() {
  // Tests `mode` and not `fd`, because an open printer, console or NUL has no descriptor here.
  if (mode != Mode::kClosed) CloseText(*this);
}

void AssignText(TextFile& f, std::string_view name) {
  // Must come before `kind` changes, since CloseText uses the old kind to decide whether a print
  // job has to be ended.
  if (f.mode != TextFile::Mode::kClosed) CloseText(f);
  f.name = std::string(name);
  f.kind = KindOfName(name);
  f.io_result = kIoOk;
}

int ResetText(TextFile& f) {
  if (f.mode != TextFile::Mode::kClosed) CloseText(f);
  StartReading(f);
  switch (f.kind) {
    case TextFile::Kind::kDisk: return OpenDisk(f, O_RDONLY, TextFile::Mode::kInput);
    case TextFile::Kind::kNull:
      f.mode = TextFile::Mode::kInput;
      f.at_end = true;
      return Done(f, kIoOk);
    case TextFile::Kind::kConsole:
    case TextFile::Kind::kPrinter: return Done(f, kIoAccessDenied);
  }
  return Done(f, kIoAccessDenied);
}

int RewriteText(TextFile& f) {
  if (f.mode != TextFile::Mode::kClosed) CloseText(f);
  switch (f.kind) {
    case TextFile::Kind::kDisk:
      return OpenDisk(f, O_WRONLY | O_CREAT | O_TRUNC, TextFile::Mode::kOutput);
    case TextFile::Kind::kPrinter: {
      const int result = f.printer.Open();
      // An off-line printer stays kClosed, so later writes give kIoBadHandle.
      if (result == kIoOk) f.mode = TextFile::Mode::kOutput;
      return Done(f, result);
    }
    case TextFile::Kind::kConsole:
    case TextFile::Kind::kNull:
      f.mode = TextFile::Mode::kOutput;
      return Done(f, kIoOk);
  }
  return Done(f, kIoAccessDenied);
}

int AppendText(TextFile& f) {
  if (f.kind != TextFile::Kind::kDisk) return RewriteText(f);
  if (f.mode != TextFile::Mode::kClosed) CloseText(f);
  // Without O_CREAT a missing file is an error here, not a new file.
  return OpenDisk(f, O_WRONLY | O_APPEND, TextFile::Mode::kOutput);
}

int OpenOutputText(TextFile& f, OutputMode mode, const KeptFileTest& kept, OutputRefusal* refusal) {
  *refusal = OutputRefusal::kNone;
  if (f.mode != TextFile::Mode::kClosed) CloseText(f);
  if (f.kind != TextFile::Kind::kDisk) return Done(f, kIoAccessDenied);
  const std::string path = ResolveDosName(f.name);
  if (path.empty()) return Done(f, kIoFileNotFound);
  // O_TRUNC is left out even for kReplace, because it would cut the file during the open, before
  // the type check and `kept` have had their say. The cut is made by ftruncate below.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (mode == OutputMode::kAppend ? O_APPEND : 0);
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    // ELOOP is O_NOFOLLOW meeting a symbolic link, EISDIR a directory, ENXIO a FIFO without a
    // reader. Other errors are ordinary open failures and set no refusal.
    if (errno != ENXIO && errno != ELOOP && errno != EISDIR) return Done(f, IoResultForPath(path, errno));
    *refusal = OutputRefusal::kNotRegular;
    return Done(f, kIoAccessDenied);
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *refusal = OutputRefusal::kNotRegular;
    return Done(f, kIoAccessDenied);
  }
  // Device and inode name the file itself, so `kept` can recognise it under another path, such as
  // a hard link.
  if (kept({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)})) {
    close(fd);
    *refusal = OutputRefusal::kKeptFile;
    return Done(f, kIoAccessDenied);
  }
  if (mode == OutputMode::kReplace && ftruncate(fd, 0) != 0) {
    // Saved first because close may change errno.
    const int err = errno;
    close(fd);
    return Done(f, IoResultFromErrno(err));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f.fd = fd;
  f.mode = TextFile::Mode::kOutput;
  f.out_path = path;
  f.out_identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  // `st` was filled before the cut, so its size is the old length: appending to a 500-byte file
  // records 500, while kReplace must record 0.
  f.out_start = mode == OutputMode::kReplace ? 0 : static_cast<int64_t>(st.st_size);
  return Done(f, kIoOk);
}

int DiscardOutputText(TextFile& f, bool* removed) {
  *removed = false;
  // `out_start` is -1 unless OpenOutputText opened the file, so an output from RewriteText or
  // AppendText is turned away here.
  if (f.mode != TextFile::Mode::kOutput || f.fd < 0 || f.out_start < 0) return Done(f, kIoBadHandle);
  int result = kIoOk;
  // With 500 recorded and 300 bytes written since, the file goes from 800 back to 500. A failure
  // is remembered but the descriptor is still closed, and the file is then not removed.
  if (ftruncate(f.fd, static_cast<off_t>(f.out_start)) != 0) result = IoResultFromErrno(errno);
  if (close(f.fd) != 0 && result == kIoOk) result = IoResultFromErrno(errno);
  f.fd = -1;
  f.mode = TextFile::Mode::kClosed;
  StartReading(f);
  // Only the file that was written goes, never what another hand put
  // under its name since.
  struct stat st;
  // lstat does not follow links, so a symbolic link now standing under the name shows its own
  // inode and does not match.
  if (result == kIoOk && f.out_start == 0 && lstat(f.out_path.c_str(), &st) == 0 &&
      FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} == f.out_identity) {
    *removed = unlink(f.out_path.c_str()) == 0;
  }
  f.out_start = -1;
  return Done(f, result);
}

int ReadLine(TextFile& f, std::string* line) {
  line->clear();
  if (f.mode != TextFile::Mode::kInput) return Done(f, kIoBadHandle);
  int result = kIoOk;
  for (;;) {
    const int c = Peek(f, &result);
    // A last line without a line end is still returned with the characters gathered so far.
    if (c < 0) break;
    ++f.pos;
    if (c == '\n') break;
    if (c == '\r') {
      // Peek refills the buffer when needed, so a CR LF split between two chunks still counts as
      // one line end.
      if (Peek(f, &result) == '\n') ++f.pos;
      break;
    }
    line->push_back(static_cast<char>(c));
  }
  return Done(f, result);
}

int ReadNumber(TextFile& f, int32_t* value) {
  *value = 0;
  if (f.mode != TextFile::Mode::kInput) return Done(f, kIoBadHandle);
  int result = kIoOk;
  int c = Peek(f, &result);
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    ++f.pos;
    c = Peek(f, &result);
  }
  if (c < 0) return Done(f, result);
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++f.pos;
    c = Peek(f, &result);
  }
  int64_t n = 0;
  int digits = 0;
  while (c >= '0' && c <= '9') {
    n = n * 10 + (c - '0');
    // Clamps to 2147483649, which is out of range with either sign, so a long run of digits cannot
    // overflow. 2147483648 itself passes, because with a minus it is INT32_MIN.
    if (n > static_cast<int64_t>(INT32_MAX) + 1) n = static_cast<int64_t>(INT32_MAX) + 2;  // stays out of range
    ++digits;
    ++f.pos;
    c = Peek(f, &result);
  }
  // A read error takes precedence over judging the digits, which may be cut short.
  if (result != kIoOk) return Done(f, result);
  // The number must end at a blank, a line end or the end of the text.
  const bool ends_well = c < 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n';
  if (negative) n = -n;
  // "12x" and a lone "-" both give 106. The character that stopped the digits is not taken, so the
  // next read starts at it.
  if (digits == 0 || !ends_well || n > INT32_MAX || n < INT32_MIN) return Done(f, kIoBadNumber);
  *value = static_cast<int32_t>(n);
  return Done(f, kIoOk);
}

bool EndOfText(TextFile& f) {
  if (f.mode != TextFile::Mode::kInput) return true;
  int result = kIoOk;
  // May read a chunk from the file to find out, but takes no byte, so the next ReadLine or
  // ReadNumber still sees it.
  return Peek(f, &result) < 0;
}

int WriteTextOut(TextFile& f, std::string_view text) {
  if (f.mode != TextFile::Mode::kOutput) return Done(f, kIoBadHandle);
  switch (f.kind) {
    case TextFile::Kind::kConsole:
      WriteText(text);
      return Done(f, kIoOk);
    case TextFile::Kind::kNull: return Done(f, kIoOk);
    case TextFile::Kind::kPrinter: return Done(f, f.printer.Write(text));
    case TextFile::Kind::kDisk: break;
  }
  // Asked once for the whole text before the first byte, so a refusal here writes nothing.
  if (!TakeDiskSpace(static_cast<int64_t>(text.size()), f.name)) return Done(f, kIoShortWrite);
  while (!text.empty()) {
    const ssize_t n = FaultableWrite(f.fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Done(f, n < 0 && errno != ENOSPC ? IoResultFromErrno(errno) : kIoShortWrite);
    // The system may take only part; the loop goes on with the remainder.
    text.remove_prefix(static_cast<size_t>(n));
  }
  return Done(f, kIoOk);
}

int WriteLineOut(TextFile& f, std::string_view text) {
  // The console shows each byte as a picture, so CR LF cannot be sent as text and the line end is
  // a separate call.
  if (f.mode == TextFile::Mode::kOutput && f.kind == TextFile::Kind::kConsole) {
    WriteText(text);
    WriteLineBreak();
    return Done(f, kIoOk);
  }
  if (!text.empty()) {
    const int result = WriteTextOut(f, text);
    // When the text fails, the line end is not sent and the first failure is what the caller sees.
    if (result != kIoOk) return result;
  }
  return WriteTextOut(f, "\r\n");
}

int CloseText(TextFile& f) {
  if (f.mode == TextFile::Mode::kClosed) return Done(f, kIoBadHandle);
  int result = kIoOk;
  // Waits for the print command to end, so this can take a while and its result tells whether the
  // job succeeded.
  if (f.kind == TextFile::Kind::kPrinter && f.printer.IsOpen()) result = f.printer.Close();
  if (f.fd >= 0 && close(f.fd) != 0) result = IoResultFromErrno(errno);
  // The state is reset even after a failed close, so the same descriptor is never closed twice.
  f.fd = -1;
  f.mode = TextFile::Mode::kClosed;
  f.out_start = -1;
  StartReading(f);
  return Done(f, result);
}

}  // namespace folix

// DOS text files over POSIX: lines ended by carriage return and line feed.
//
// A `TextFile` is bound to a name, then opened for reading (ResetText),
// created (RewriteText) or extended (AppendText). Reading takes lines ended
// by CR LF, LF or CR, and decimal numbers; a Ctrl-Z (0x1A) ends the text, as
// DOS editors wrote it. Writing sends text as it is (code page 437 bytes)
// and line ends as CR LF, straight through, so a full disk shows at the
// write that meets it. Every call returns an I/O result (dos_file.h), kept in
// `io_result` too.
//
// Device names, without regard to case and with or without a final colon:
//   "CON"          the screen: writes go through the window model at the
//                  cursor, each byte as its picture (video.h WriteText),
//                  a line end as a line break; reading it gives 5
//   "PRN", "LPT1"  the printer (dos_printer.h): each opening is one print
//                  job; off line gives 160 at the opening
//   "NUL"          takes everything, reads as empty
// Any other name is a disk file, found whatever its case (dos_names.h).
#ifndef FOLIX_PLATFORM_DOS_TEXT_H_
#define FOLIX_PLATFORM_DOS_TEXT_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/dos_printer.h"

namespace folix {

// The run-time result of a number that cannot be read.
inline constexpr int kIoBadNumber = 106;

struct TextFile {
  enum class Kind { kDisk, kConsole, kPrinter, kNull };
  enum class Mode { kClosed, kInput, kOutput };

  std::string name;
  Kind kind = Kind::kDisk;
  Mode mode = Mode::kClosed;
  int fd = -1;
  std::string buffer;   // bytes read and not yet taken
  size_t pos = 0;       // the next byte of `buffer`
  bool at_end = false;  // nothing more to read from the file
  PrinterPipe printer;
  int io_result = 0;
  // An output opened by OpenOutputText: its path, identity and length at
  // the opening (0 when it was cut), what DiscardOutputText goes back to.
  std::string out_path;
  FileIdentity out_identity;
  int64_t out_start = -1;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();  // closes what the owner left open, ignoring the result
};

// Binds `f` to `name` (a device or a file), closing it first if open.
void AssignText(TextFile& f, std::string_view name);
// Opens for reading: 2 / 3 when missing, 5 for CON.
int ResetText(TextFile& f);
// Creates anew (truncating an existing file, found whatever its case).
int RewriteText(TextFile& f);
// Opens an existing file for writing at its end: 2 when missing. A device
// opens as for RewriteText.
int AppendText(TextFile& f);

// How an output file is opened: created anew (an existing file cut to
// nothing) or extended at its end.
enum class OutputMode : uint8_t { kReplace, kAppend };

// Asked about the file an output open found, before a byte of it is cut or
// written: true when it must not be written.
using KeptFileTest = std::function<bool(const FileIdentity&)>;

// Why OpenOutputText refused a file it could have opened.
enum class OutputRefusal : uint8_t {
  kNone,
  kNotRegular,  // a symbolic link, FIFO, device or directory
  kKeptFile,    // `kept` said so
};

// Opens the disk text `f` for writing a file for the user (a list): the
// name found whatever its case, created when missing. Stricter than
// RewriteText and AppendText: a symbolic link is never followed, a FIFO,
// device or directory is refused at once without waiting, and `kept` is
// asked about what was opened; each of these closes the file as it was,
// sets `*refusal` and gives 5. Only then is an existing file cut
// (kReplace). Every result is an I/O result.
int OpenOutputText(TextFile& f, OutputMode mode, const KeptFileTest& kept, OutputRefusal* refusal);

// Takes back an output opened by OpenOutputText and closes it: the file is
// cut to its length at the opening, so that nothing written since stays;
// one opened kReplace (nothing of it was kept) is removed, as long as its
// name still leads to that file. `*removed` tells which. Anything else
// than such an output: 6.
int DiscardOutputText(TextFile& f, bool* removed);

// Reads the next line without its line end into `line`. At the end of the
// text gives an empty line and 0 (EndOfText tells). Not open for reading: 6.
int ReadLine(TextFile& f, std::string* line);
// Reads a decimal integer with optional sign after blanks and line ends.
// At the end of the text gives 0 and 0; anything else that is not a
// number, or one outside 32 bits, gives 106.
int ReadNumber(TextFile& f, int32_t* value);
// True when no byte is left to read.
bool EndOfText(TextFile& f);

// Writes `text` as it is, or `text` followed by CR LF. A short write or a
// full disk gives 101, a failed printer 160, not open for writing 6.
int WriteTextOut(TextFile& f, std::string_view text);
int WriteLineOut(TextFile& f, std::string_view text = {});

// Closes `f`; for the printer, ends the job (160 when the command failed).
// Not open: 6.
int CloseText(TextFile& f);

}  // namespace folix

#endif  // FOLIX_PLATFORM_DOS_TEXT_H_

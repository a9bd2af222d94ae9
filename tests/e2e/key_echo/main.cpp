// key_echo: shows which keys the terminal layer delivers, for the end-to-end
// tests of key decoding in real terminals.
//
//   key_echo LOGFILE
//
// Runs on the terminal as the program does and appends every key byte it
// reads to LOGFILE as a decimal number and a blank, and "BRK " for every
// user break (Ctrl-C). Shows "key_echo ready" once it reads keys; ends with
// exit code 0 after the key q.
#include <cstdio>

#include "platform/platform.h"
#include "platform/terminal_platform.h"
#include "platform/video.h"

namespace {

std::FILE* key_log = nullptr;

void Note(const char* text) {
  std::fputs(text, key_log);
  std::fflush(key_log);
}

void OnBreak() { Note("BRK "); }

int EchoKeys(int argc, char** argv) {
  if (argc < 2 || (key_log = std::fopen(argv[1], "w")) == nullptr) return 2;
  folix::ResetVideo();
  folix::WriteText("key_echo ready");
  folix::SetBreakVector(OnBreak);
  for (;;) {
    const uint8_t key = folix::ReadKey();
    char number[8];
    std::snprintf(number, sizeof number, "%d ", key);
    Note(number);
    if (key == 'q') break;
  }
  std::fclose(key_log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return folix::RunOnTerminal(argc, argv, EchoKeys); }

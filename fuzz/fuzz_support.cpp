// What every fuzz target shares (see fuzz_support.h).
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/state_reset.h"
#include "shell/engine_reaction.h"

namespace folix::fuzz {
namespace {

std::unique_ptr<ScriptedPlatform> Current;
std::string WorkDirectory;

// Removes the working directory when the fuzzer ends.
void RemoveWorkDirectory() {
  std::error_code ec;
  std::filesystem::remove_all(WorkDirectory, ec);
}

// The directory every input works in, made once.
void EnterWorkDirectory() {
  static bool entered = false;
  if (entered) return;
  // In memory where there is a tmpfs: the files are written and committed
  // for every input.
  std::error_code ec;
  const std::string base = std::filesystem::is_directory("/dev/shm", ec)
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
  std::string pattern = base + "/folix-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) abort();
  WorkDirectory = pattern;
  atexit(RemoveWorkDirectory);
  entered = true;
}

}  // namespace

ScriptedPlatform& StartInput(std::string_view keys) {
  EnterWorkDirectory();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  ResetAllState();
  InstallEngineReaction();
  auto platform = std::make_unique<ScriptedPlatform>();
  std::vector<ScriptStep> steps;
  for (unsigned char c : keys) steps.push_back(ScriptStep{ScriptStep::Kind::kByte, c, ""});
  for (int i = 0; i < 8; ++i) {
    steps.push_back(ScriptStep{ScriptStep::Kind::kByte, 13, ""});
    steps.push_back(ScriptStep{ScriptStep::Kind::kByte, 27, ""});
  }
  platform->AddSteps(steps);
  InstallPlatform(platform.get());
  Current = std::move(platform);  // the previous one is gone only now
  return *Current;
}

void PutFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace folix::fuzz

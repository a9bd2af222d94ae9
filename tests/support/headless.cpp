// The headless harness.
#include "support/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/state_reset.h"
#include "shell/engine_reaction.h"

extern char** environ;

namespace folix {

namespace {

// Copies the strings themselves, because setenv and unsetenv may move or replace what `environ`
// points to.
std::vector<std::string> CopyEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

// Makes the process environment hold exactly `saved` again.
void RestoreEnvironment(const std::vector<std::string>& saved) {
  // Works in two passes: variables whose names were not saved are removed, then each saved one is
  // set again. The first pass walks a fresh copy because unsetenv changes the live list.
  std::set<std::string> keep;
  for (const std::string& entry : saved) keep.insert(entry.substr(0, entry.find('=')));
  for (const std::string& entry : CopyEnvironment()) {
    const std::string name = entry.substr(0, entry.find('='));
    if (keep.count(name) == 0) unsetenv(name.c_str());
  }
  for (const std::string& entry : saved) {
    // Splits at the first '=' only, so an entry A=b=c sets A to "b=c". The final 1 makes setenv
    // overwrite a changed value.
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    setenv(entry.substr(0, eq).c_str(), entry.c_str() + eq + 1, 1);
  }
}

// Returns an empty string on failure. The constructor and destructor test for that, so neither
// enters nor deletes a directory that was not made.
std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                        "/folix-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
    return std::string();
  }
  return pattern;
}

}  // namespace

Headless::Headless() {
  saved_environment_ = CopyEnvironment();
  std::error_code ec;
  // Must be read before the chdir below, or the destructor would return to the temporary
  // directory.
  previous_dir_ = std::filesystem::current_path(ec).string();
  dir_ = MakeTempDir();
  if (!dir_.empty() && chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_;
  ResetAllState();
  InstallEngineReaction();  // as the program does before anything else
  previous_platform_ = InstallPlatform(&platform_);
  // The hook captures `this` and appends to snaps_, one reason the harness must not be copied or
  // moved. Each entry pairs the screen with the virtual clock at that step.
  platform_.SetSnapHook([this](const std::string& label) {
    snaps_.push_back(Snapshot{label, ScreenImage::Current(), platform_.MonotonicMs()});
  });
}

Headless::~Headless() {
  // State is reset while platform_ is still installed, then the old platform returns before this
  // member is destroyed. The working directory is left before its tree is deleted, and the
  // environment comes back last.
  ResetAllState();
  InstallPlatform(previous_platform_);
  if (!previous_dir_.empty() && chdir(previous_dir_.c_str()) != 0) {
    ADD_FAILURE() << "cannot go back to " << previous_dir_;
  }
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  RestoreEnvironment(saved_environment_);
}

Headless& Headless::Keys(std::string_view script) {
  platform_.AddKeys(script);
  return *this;
}

// Turns the three ways a run can end into one int: a return value, a ProgramExit or a
// ScriptExhausted. The two flags are cleared first, so they describe the latest run only. With
// expect_wait set, the first two count as failures; without it, the third does.
int Headless::RunBody(const std::function<int()>& body, bool expect_wait) {
  stopped_waiting_ = false;
  exited_ = false;
  try {
    const int code = body();
    if (expect_wait) ADD_FAILURE() << "the run ended instead of waiting for a key\n" << ScreenText();
    return code;
  } catch (const ProgramExit& exit) {
    exited_ = true;
    if (expect_wait) ADD_FAILURE() << "the program exited (" << exit.code << ") instead of waiting for a key\n" << ScreenText();
    return exit.code;
  } catch (const ScriptExhausted& e) {
    stopped_waiting_ = true;
    if (!expect_wait) ADD_FAILURE() << e.what() << "\nThe screen:\n" << ScreenText();
    // Returned whether or not the wait was expected; RunUntilWaiting compares against it to get
    // its bool.
    return kScriptExhausted;
  }
}

int Headless::RunMain(int (*main)(int, char**), const std::vector<std::string>& args) {
  std::vector<std::string> strings = {"folix"};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The count comes from `strings`, so argc leaves out the closing null: {"D"} gives argc 2. Both
  // vectors outlive the call because Run finishes before this function returns.
  return Run([&] { return main(static_cast<int>(strings.size()), argv.data()); });
}

// The result refers into snaps_, so it holds only until another snapshot is appended; copy it to
// keep it across a further run.
const ScreenImage& Headless::Snap(std::string_view label) const {
  for (const Snapshot& snap : snaps_) {
    if (snap.label == label) return snap.screen;
  }
  ADD_FAILURE() << "no snapshot named \"" << label << "\" was taken";
  // Static, so the returned reference stays valid after the call.
  static const ScreenImage empty{};
  return empty;
}

void Headless::PutFile(const std::string& name, std::string_view bytes) const {
  std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << name;
}

std::string Headless::FileBytes(const std::string& name) const {
  std::ifstream in(dir_ + "/" + name, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << name;
    return std::string();
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool Headless::HasFile(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::exists(dir_ + "/" + name, ec);
}

}  // namespace folix

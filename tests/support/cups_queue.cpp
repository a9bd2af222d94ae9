// The cups-pdf queue found through lpstat and cups-pdf's settings.
#include "support/cups_queue.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/folixdb_runner.h"
#include "support/pdf_reader.h"

namespace folix {

namespace {

namespace fs = std::filesystem;

// The output of `program args` (looked for in the usual folders), "" when
// it is missing.
std::string Run(const std::string& program, const std::vector<std::string>& args) {
  // The first folder holding an executable of that name wins, so the PATH of the test process
  // plays no part in the search. Only standard output comes back: a program that failed without
  // printing looks the same as a missing one.
  for (const char* dir : {"/usr/bin/", "/usr/sbin/", "/bin/", "/usr/local/bin/"}) {
    const std::string path = dir + program;
    if (access(path.c_str(), X_OK) == 0) return RunProgram(path, args).out;
  }
  return "";
}

// cups-pdf's "Out" folder for this user (${HOME} is the user's home).
std::string CupsPdfOutDir() {
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  std::string line, out = "${HOME}/PDF";  // cups-pdf's own default
  while (std::getline(conf, line)) {
    // The setting must start its line, so a commented "#Out ..." is passed over, and a later "Out"
    // line replaces an earlier one.
    if (line.rfind("Out ", 0) == 0) out = line.substr(4);
  }
  const size_t home = out.find("${HOME}");
  if (home != std::string::npos) {
    const passwd* user = getpwuid(getuid());
    // 7 is the length of "${HOME}": for the home /home/u, "${HOME}/PDF" becomes "/home/u/PDF".
    out.replace(home, 7, user != nullptr ? user->pw_dir : "/root");
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\r')) out.pop_back();
  return out;
}

}  // namespace

// Each check builds on the one before it. The name is filled in on the way, so it may be set even
// when the result is false; out_dir is set on success alone.
bool FindCupsPdfQueue(CupsPdfQueue* queue, std::string* why) {
  if (Run("lpstat", {"-r"}).find("scheduler is running") == std::string::npos) {
    *why = "no cupsd runs here (.ci/cups-pdf-queue starts one with a cups-pdf queue)";
    return false;
  }
  const std::string dest = Run("lpstat", {"-d"});
  const std::string marker = "system default destination: ";
  const size_t at = dest.find(marker);
  if (at == std::string::npos) {
    *why = "CUPS has no default destination (.ci/cups-pdf-queue sets a cups-pdf one)";
    return false;
  }
  queue->name = dest.substr(at + marker.size());
  queue->name = queue->name.substr(0, queue->name.find_first_of(" \n"));
  if (Run("lpstat", {"-v", queue->name}).find("cups-pdf:/") == std::string::npos) {
    *why = "the default destination " + queue->name + " is not a cups-pdf queue";
    return false;
  }
  // AwaitPrintedPdf looks for its token in the PDF's text, and text drawn as outlines would leave
  // nothing to find.
  if (Run("lpoptions", {"-p", queue->name}).find("pdftops-renderer=pdftops") == std::string::npos) {
    *why = "the queue " + queue->name + " draws text as outlines (.ci/cups-pdf-queue sets pdftops-renderer-default)";
    return false;
  }
  if (!HavePdfTools()) {
    *why = "poppler-utils is not installed";
    return false;
  }
  queue->out_dir = CupsPdfOutDir();
  return true;
}

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  std::error_code ec;
  // With the error code passed in, a missing or unreadable folder gives an empty set instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.insert(entry.path().filename());
  return names;
}

// Take `before` with FilesIn ahead of printing, or an older PDF with the same token could be
// returned. The deadline is tested between rounds, so 0 seconds looks at nothing.
std::string AwaitPrintedPdf(const CupsPdfQueue& queue, const std::set<std::string>& before,
                            const std::string& token, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::set<std::string> looked_at;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : FilesIn(queue.out_dir)) {
      if (before.count(name) != 0 || looked_at.count(name) != 0) continue;
      if (name.size() < 4 || name.substr(name.size() - 4) != ".pdf") continue;
      const std::string path = queue.out_dir + "/" + name;
      // cups-pdf writes the file, then makes it the user's: a file still
      // being written is looked at again on the next round.
      if (PdfInfo(path, "Pages").empty()) continue;
      // Marked after PdfInfo could read it, so a finished PDF without the token is not read again
      // each round.
      looked_at.insert(name);
      if (PdfText(path).find(token) != std::string::npos) return path;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  return "";
}

}  // namespace folix

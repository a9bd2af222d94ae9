// The installer's directory texts.
#include "install/install_paths.h"

#include "install/installer.h"
#include "platform/dos_dir.h"
#include "platform/dos_env.h"
#include "platform/file_copy.h"
#include "platform/files.h"

namespace folix {

std::string DefaultDestDir() {
  const std::string home = GetEnv("HOME");
  std::string dir = JoinPath(home.empty() ? CurrentDirectory() : home, "FOLIX");
  NormalizeDir(dir);
  // With HOME as /home/ann the result is /home/ann/FOLIX, 15 bytes, and is kept. From 68 bytes on
  // the short form is returned, which NormalizeDir expands after the user has entered it.
  if (dir.size() <= static_cast<size_t>(kDirLength)) return dir;
  return home.empty() ? "FOLIX" : "~/FOLIX";
}

bool HomeIsSet() { return !GetEnv("HOME").empty(); }

std::string SystemDocDir(std::string_view source_dir) {
  constexpr std::string_view kLibDir = "/lib/folix";
  if (!source_dir.ends_with(kLibDir) || FileExists(JoinPath(source_dir, "README"))) return "";
  // For /usr/lib/folix, 14 characters less the suffix's 10 leave /usr, so the documents are looked
  // for in /usr/share/doc/folix.
  const std::string prefix(source_dir.substr(0, source_dir.size() - kLibDir.size()));
  const std::string doc = prefix + "/share/doc/folix";
  return FileExists(JoinPath(doc, "README")) ? doc : "";
}

void NormalizeDir(std::string& dir) {
  if (dir == "~" || dir.starts_with("~/")) {
    const std::string home = GetEnv("HOME");
    // "~/x" gives the home folder and "//x"; ExpandPath then resolves the doubled slash.
    if (!home.empty()) dir = home + "/" + dir.substr(1);
  }
  dir = ExpandPath(dir);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool SameDirectory(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::string real_a = RealPath(a);
  // Without the empty check, two paths that both fail to resolve would count as one directory.
  return !real_a.empty() && real_a == RealPath(b);
}

}  // namespace folix

// Case-free lookup of DOS names and DOS wildcard matching.
#include "platform/dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "base/strings.h"

namespace folix {

namespace {


bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of directory `dir` ("" for the working directory) whose name
// equals `leaf` ignoring case; the smallest such name in byte order.
std::optional<std::string> FindInDirectory(const std::string& dir, std::string_view leaf) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry(e->d_name);
    if (entry == "." || entry == "..") continue;
    if (!SameDosName(entry, leaf)) continue;
    if (!best || entry < *best) best = std::string(entry);
  }
  closedir(d);
  return best;
}

// Splits a file name at its last dot into base and extension.
void SplitAtLastDot(std::string_view name, std::string_view* base, std::string_view* ext) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    *base = name;
    *ext = {};
  } else {
    *base = name.substr(0, dot);
    *ext = name.substr(dot + 1);
  }
}

// Matches one field (base or extension) the way the DOS search does.
bool MatchField(std::string_view pattern, std::string_view text) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    const uint8_t p = static_cast<uint8_t>(pattern[i]);
    if (p == '*') return true;
    if (p == '?') {
      if (i >= text.size()) {
        // "?" also matches the end of the field, but only if all that is
        // left of the pattern can match nothing as well.
        for (size_t j = i; j < pattern.size(); ++j) {
          if (pattern[j] == '*') return true;
          if (pattern[j] != '?') return false;
        }
        return true;
      }
      continue;
    }
    if (i >= text.size()) return false;
    if (UpperCaseChar(p) != UpperCaseChar(static_cast<uint8_t>(text[i]))) return false;
  }
  return i >= text.size();
}

}  // namespace

bool SameDosName(std::string_view a, std::string_view b) { return SameUpperCase(a, b); }

std::string ResolveDosName(std::string_view name) {
  std::string whole(name);
  if (name.empty() || Exists(whole)) return whole;
  std::string resolved;
  size_t start = 0;
  if (name[0] == '/') {
    resolved = "/";
    start = 1;
  }
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view leaf = name.substr(start, slash - start);
    if (!leaf.empty()) {
      std::string candidate = resolved + std::string(leaf);
      if (!Exists(candidate)) {
        std::string dir = resolved;
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        const std::optional<std::string> found = FindInDirectory(dir, leaf);
        if (!found) return resolved + std::string(name.substr(start));
        candidate = resolved + *found;
      }
      resolved = candidate;
    }
    if (slash >= name.size()) break;
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    start = slash + 1;
  }
  if (name.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

bool DosWildcardMatch(std::string_view pattern, std::string_view name) {
  std::string_view pattern_base, pattern_ext, name_base, name_ext;
  SplitAtLastDot(pattern, &pattern_base, &pattern_ext);
  SplitAtLastDot(name, &name_base, &name_ext);
  return MatchField(pattern_base, name_base) && MatchField(pattern_ext, name_ext);
}

}  // namespace folix

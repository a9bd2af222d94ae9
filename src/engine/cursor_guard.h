// Guards for every descent through a tree: a path may not go through a page
// twice nor grow deeper than MaxHeight levels. Both are the marks of a
// damaged file and end on the fatal error screen.
#ifndef FOLIX_ENGINE_CURSOR_GUARD_H_
#define FOLIX_ENGINE_CURSOR_GUARD_H_

#include <cstdint>

#include "engine/engine_error.h"
#include "engine/index_file.h"

namespace folix {

// A path of page numbers from the root down, levels 1..depth.
struct PagePath {
  int depth = 0;
  int32_t pages[MaxHeight + 1] = {};
};

// True when `p` is one of the pages at levels 1..depth, `page_at(level)`
// giving the page of a level.
template <class PageAt>
bool OnPath(PageAt page_at, int depth, int32_t p) {
  for (int level = 1; level <= depth; ++level) {
    if (page_at(level) == p) return true;
  }
  return false;
}

// Ends on the fatal error screen when a descent from `depth` levels to page
// `p` would leave the path's room or revisit a page.
template <class PageAt>
void GuardDescent(const IndexTree& index, PageAt page_at, int depth, int32_t p) {
  if (OnPath(page_at, depth, p)) FailEngine(index, kErrPageReachedTwice, p);
  if (depth >= MaxHeight) FailEngine(index, kErrTreeTooDeep, p);
}

// The page of a level of a PagePath, and of a cursor.
inline auto PagesOf(const PagePath& path) {
  return [&path](int level) { return path.pages[level]; };
}
inline auto PagesOf(const CursorPath& cursor) {
  return [&cursor](int level) { return cursor.Levels[level].Page; };
}

}  // namespace folix

#endif  // FOLIX_ENGINE_CURSOR_GUARD_H_

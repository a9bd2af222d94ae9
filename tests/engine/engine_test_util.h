// Helpers shared by the engine tests.
#ifndef FOLIX_TESTS_ENGINE_ENGINE_TEST_UTIL_H_
#define FOLIX_TESTS_ENGINE_ENGINE_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace folix::testing {

// `n` as decimal text right-aligned in `width` characters.
inline std::string Padded(int64_t n, int width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
  return s;
}

inline int32_t Int32At(const std::string& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}
inline uint16_t Uint16At(const std::string& bytes, size_t at) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + at, 2);
  return v;
}
inline void PutInt32(std::string& bytes, size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

// The 14-byte header image.
inline std::string HeaderBytes(int32_t first_free, int32_t free_count, int32_t root, uint16_t size) {
  std::string h(14, '\0');
  PutInt32(h, 0, first_free);
  PutInt32(h, 4, free_count);
  PutInt32(h, 8, root);
  std::memcpy(h.data() + 12, &size, 2);
  return h;
}

// Record `n` of a file image with records of `size` bytes.
inline std::string RecordAt(const std::string& file, size_t size, int64_t n) {
  return file.substr(static_cast<size_t>(n) * size, size);
}

// A record buffer of `size` bytes: link 0, then `text` repeated.
inline std::string DataRecord(size_t size, const std::string& text) {
  std::string r(size, '\0');
  for (size_t i = 4; i < size; ++i) r[i] = text.empty() ? 'x' : text[(i - 4) % text.size()];
  return r;
}

// One packed item for key length `kl`.
inline std::string ItemBytes(int kl, int32_t ref, int32_t right, const std::string& key) {
  std::string item(kl + 9, '\0');
  PutInt32(item, 0, ref);
  PutInt32(item, 4, right);
  item[8] = static_cast<char>(key.size());
  item.replace(9, key.size(), key);
  return item;
}

// A packed page: count, LeftChild, the items, zeros to the page size.
inline std::string PageBytes(int kl, int32_t left, const std::vector<std::string>& items) {
  std::string page(5, '\0');
  page[0] = static_cast<char>(items.size());
  PutInt32(page, 1, left);
  for (const std::string& item : items) page += item;
  page.resize(PageSizeFor(kl), '\0');
  return page;
}

// An index file image: the header record (FirstFree -1 unless given) and
// the packed pages 1, 2, ... in order.
inline std::string IndexImage(int kl, int32_t root, const std::vector<std::string>& pages,
                              int32_t first_free = -1, int32_t free_count = 0) {
  std::string image = HeaderBytes(first_free, free_count, root, static_cast<uint16_t>(PageSizeFor(kl)));
  image.resize(PageSizeFor(kl), '\0');
  for (const std::string& page : pages) image += page;
  return image;
}

}  // namespace folix::testing

#endif  // FOLIX_TESTS_ENGINE_ENGINE_TEST_UTIL_H_

// Index files with random bytes changed: whatever the damage, every
// operation either works or ends on the fatal error box, and the check
// reports without ending the program. Under the sanitizers this also shows
// that nothing reads or writes outside its memory and nothing loops.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine_test_util.h"
#include "support/headless.h"

namespace folix {
namespace {

using testing::Padded;

constexpr int kKl = 8;

// A sound three-level index with duplicates, as its file holds it.
std::string SoundImage() {
  Headless h;
  IndexTree ix;
  CreateIndexFile(ix, "S.IXN", kKl, true);
  for (int i = 1; i <= 2500; ++i) {
    int32_t ref = i;
    std::string key = "N" + Padded((i * 37) % 1000, 7);
    InsertKey(ix, ref, key);
  }
  for (int i = 1; i <= 2500; i += 3) {
    int32_t ref = i;
    std::string key = "N" + Padded((i * 37) % 1000, 7);
    RemoveKey(ix, ref, key);
  }
  CloseIndexFile(ix);
  return h.FileBytes("S.IXN");
}

// Changes `count` bytes: mostly counts, links and key lengths of pages, now
// and then the header.
std::string Damaged(std::string image, std::mt19937& rng, int count) {
  const size_t page = PageSizeFor(kKl);
  const size_t pages = image.size() / page;
  for (int i = 0; i < count; ++i) {
    const size_t p = rng() % 8 == 0 ? 0 : 1 + rng() % (pages - 1);
    size_t at;
    switch (rng() % 4) {
      case 0: at = 0; break;                                          // ItemCount
      case 1: at = 1 + rng() % 4; break;                              // LeftChild
      case 2: at = 5 + (rng() % 42) * (kKl + 9) + 4 + rng() % 5; break;  // RightChild, key length
      default: at = rng() % page; break;
    }
    if (p == 0) at = rng() % 14;
    image[p * page + at] = static_cast<char>(rng() % 4 == 0 ? rng() % 256 : rng() % 64);
  }
  return image;
}

// Everything a program does with an index: finds, steps both ways,
// insertions and removals, a flush, the check, a close.
void Exercise(IndexTree& ix, std::mt19937& rng) {
  int32_t ref = 0;
  std::string key;
  for (int i = 0; i < 60; ++i) {
    key = "N" + Padded(rng() % 1000, 7);
    ref = 1 + static_cast<int32_t>(rng() % 3000);
    switch (rng() % 6) {
      case 0: FindExact(ix, ref, key); break;
      case 1: FindAtLeast(ix, ref, key); break;
      case 2: for (int s = 0; s < 40; ++s) StepNext(ix, ref, key); break;
      case 3: for (int s = 0; s < 40; ++s) StepPrev(ix, ref, key); break;
      case 4: InsertKey(ix, ref, key); break;
      default: RemoveKey(ix, ref, key); break;
    }
  }
  FlushIndexFile(ix);
  CheckIndex(ix);
  CloseIndexFile(ix);
}

TEST(HostileIndex, RandomDamageEndsInOrderOrOnTheErrorBox) {
  const std::string sound = SoundImage();
  int fatal = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    Headless h;
    h.PutFile("D.IXN", Damaged(sound, rng, 1 + static_cast<int>(rng() % 6)));
    h.Keys("x");  // for the error box
    IndexTree ix;
    // The check first, on the file as it is, then the operations.
    const int code = h.Run([&] {
      OpenIndexFile(ix, "D.IXN", kKl, true);
      CheckIndex(ix);
      Exercise(ix, rng);
    });
    EXPECT_FALSE(h.StoppedWaiting());
    if (h.Exited()) {
      ++fatal;
      EXPECT_EQ(code, 0);
      EXPECT_GE(EngineError, 100);  // a read past the end or an engine code
      EXPECT_TRUE(h.Contains("Index Engine Error"));
    }
  }
  EXPECT_GT(fatal, 20);  // the damage is found, not only survived
}

}  // namespace
}  // namespace folix

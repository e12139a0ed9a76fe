// The parse cache: a file is read once per load scale, whatever the spelling of its path; later asks share the data and
// touch no file; refusals are kept until the cache is cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/skeleton/SkeletonCache.h"
#include "skeleton_fixture.h"
#include "support/TempDir.h"

using engine::skeleton::SkeletonCache;

// Loads one figure file at two scales, deletes it, and loads it again under other spellings of its
// path. The read counter and the shared data pointer together show whether an answer came from the
// cache or from disk. The second test does the same for a refused file, which must be cleared
// before a repaired version is seen.
TEST(SkeletonCache, ReadsAFileOncePerScaleAndSharesIt) {
  qvtest::TempDir dir("skeleton-cache");
  const auto file = dir.write("clips/figure.json", qvtest::kFigureJson);
  SkeletonCache cache;
  auto first = cache.load(file);
  ASSERT_TRUE(first) << first.error;
  auto half = cache.load(file, 0.5);
  ASSERT_TRUE(half);
  EXPECT_NE(half.data, first.data);
  EXPECT_DOUBLE_EQ(half.data->bones[0].x, first.data->bones[0].x / 2);
  EXPECT_EQ(cache.reads(), 2u);

  // With the file gone, only the cache can answer the loads below.
  std::filesystem::remove(file);
  for (const auto& spelling : {file, dir.path() / "clips/./figure.json", dir.path() / "clips/../clips/figure.json"}) {
    auto again = cache.load(spelling);
    ASSERT_TRUE(again) << spelling;
    EXPECT_EQ(again.data, first.data) << spelling;
  }
  EXPECT_EQ(cache.reads(), 2u);
  EXPECT_TRUE(cache.contains(file, 0.5));
  EXPECT_FALSE(cache.contains(file, 2));
}

TEST(SkeletonCache, KeepsRefusalsUntilCleared) {
  qvtest::TempDir dir("skeleton-cache");
  const auto file = dir.write("broken.json", R"({"bones": [{"name": "root"}, {"name": "root"}]})");
  SkeletonCache cache;
  auto refused = cache.load(file);
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.error.find("broken.json"), std::string::npos) << refused.error;
  // The file is now valid, so the next refusal can only be the remembered one.
  dir.write("broken.json", qvtest::kFigureJson);
  EXPECT_FALSE(cache.load(file)) << "the refusal is kept: a broken file is not reread for every figure";
  EXPECT_EQ(cache.reads(), 1u);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_TRUE(cache.load(file));
  EXPECT_EQ(cache.reads(), 2u);
  // An absent file is an ordinary refusal too, not an exception.
  EXPECT_FALSE(cache.load(dir.path() / "absent.json"));
}

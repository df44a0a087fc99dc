/*
 * Checks the life of a cached preview: no answer before a picture is set, then either that picture
 * or a red-blue swapped copy, made on request and handed out again until the next Set.
 */
#include "export/common/PreviewImageCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace preview_image_cache_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using KyvSoftware::CommonTypes::RectF;
using KyvSoftware::Graphics::CColourMap32bit;

TEST(PreviewImageCache, AbsentUntilSetThenPlainOrOneSwappedCopyUntilTheNextPicture) {
  PreviewImageCache cache;
  EXPECT_FALSE(cache.Answer(false).has_value());
  EXPECT_FALSE(cache.Answer(true).has_value());

  const auto first = std::make_shared<CColourMap32bit>(2, 1, 0x80112233u);
  cache.Set(first, RectF{-1, 2, 30, 40});
  const auto plain = cache.Answer(false);
  ASSERT_TRUE(plain.has_value());
  // Compares pointers, so the plain answer must be the very picture that was set.
  EXPECT_EQ(plain->image, first);
  EXPECT_FALSE(plain->isRedBlueSwapped);
  EXPECT_EQ(plain->documentRect, (RectF{-1, 2, 30, 40}));

  const auto swapped = cache.Answer(true);
  ASSERT_TRUE(swapped.has_value());
  ASSERT_NE(swapped->image, nullptr);
  EXPECT_NE(swapped->image, first);
  EXPECT_TRUE(swapped->isRedBlueSwapped);
  EXPECT_EQ(swapped->image->GetData()[1], 0x80332211u);
  // The swap must not work in place: the caller still holds this picture.
  EXPECT_EQ(first->GetData()[1], 0x80112233u);
  EXPECT_EQ(cache.Answer(true)->image, swapped->image);  // made once

  // A new picture, even the same one again, drops the copy.
  cache.Set(first, RectF{0, 0, 1, 1});
  const auto again = cache.Answer(true);
  ASSERT_TRUE(again.has_value());
  // The earlier copy is still held by `swapped`, so its address cannot be reused and a different
  // pointer proves a new copy.
  EXPECT_NE(again->image, swapped->image);
  EXPECT_EQ(again->documentRect, (RectF{0, 0, 1, 1}));
}

}  // namespace preview_image_cache_test

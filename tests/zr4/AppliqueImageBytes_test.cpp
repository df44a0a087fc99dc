/*
 * Tests a holder for picture bytes that either has them already or promises to make them at the
 * first read. Copies share one state, so bytes made through one copy are seen by the others, and
 * the maker runs again only if it threw.
 */
#include "zr4/emb/AppliqueImageBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace applique_image_bytes_test {

using KyvSoftware::Zr4::AppliqueImageBytes;
using Bytes = AppliqueImageBytes::Bytes;

namespace {

class Surface final : public KyvSoftware::Zr4::Graphics::ICachedSurface {};

TEST(AppliqueImageBytes, HeldBytesAreSharedAndNoneIsNull) {
  const AppliqueImageBytes none;
  EXPECT_FALSE(none);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(none.get(), nullptr);
  EXPECT_EQ(none.Shared(), nullptr);
  EXPECT_EQ(AppliqueImageBytes(std::shared_ptr<const Bytes>()), nullptr);

  const auto bytes = std::make_shared<const Bytes>(Bytes{1, 2, 3});
  AppliqueImageBytes held = bytes;
  const AppliqueImageBytes copy = held;
  EXPECT_TRUE(held.IsMade());
  EXPECT_EQ(held.get(), bytes.get());
  EXPECT_EQ(copy, bytes);
  EXPECT_EQ(held.Shared(), bytes);
  EXPECT_EQ(held.Decoded(), nullptr);
  // Resetting drops this holder's share; the copy still keeps the bytes alive.
  held.reset();
  EXPECT_EQ(held, nullptr);
  EXPECT_EQ(*copy, (Bytes{1, 2, 3}));
}

TEST(AppliqueImageBytes, PromisedBytesAreMadeOnceWhenFirstRead) {
  // The count is atomic because the maker runs on whichever reader thread comes first.
  auto made = std::make_shared<std::atomic<int>>(0);
  const auto decoded = std::make_shared<const Surface>();
  const AppliqueImageBytes promised = AppliqueImageBytes::Promised(
      [made] {
        ++*made;
        return Bytes{7, 8};
      },
      decoded);
  const AppliqueImageBytes copy = promised;
  // Testing, copying and the decoded picture make nothing.
  EXPECT_TRUE(promised);
  EXPECT_NE(promised, nullptr);
  EXPECT_EQ(promised.Decoded(), decoded);
  EXPECT_FALSE(copy.IsMade());
  EXPECT_EQ(*made, 0);

  std::vector<std::thread> readers;
  // The vector has its full size before the threads start, and each thread writes its own slot, so
  // no lock is needed.
  std::vector<const Bytes*> seen(8, nullptr);
  for (std::size_t i = 0; i < seen.size(); ++i)
    readers.emplace_back([&, i] { seen[i] = (i % 2 ? copy : promised).get(); });
  // The results may be read only after the join, when the threads have finished writing.
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(*made, 1);
  for (const Bytes* bytes : seen) EXPECT_EQ(bytes, seen.front());
  EXPECT_TRUE(promised.IsMade());
  EXPECT_EQ(*copy, (Bytes{7, 8}));
  EXPECT_EQ(promised.Shared().get(), seen.front());
  EXPECT_EQ(promised, copy);
}

TEST(AppliqueImageBytes, AMakerThatThrowsIsAskedAgain) {
  auto calls = std::make_shared<int>(0);
  const AppliqueImageBytes promised = AppliqueImageBytes::Promised(
      [calls] {
        // The first call throws and the second delivers. A failed attempt must therefore keep the
        // maker and leave the bytes unmade, which gives two calls in total.
        if (++*calls == 1) throw std::runtime_error("no memory");
        return Bytes{1};
      },
      nullptr);
  EXPECT_THROW(promised.get(), std::runtime_error);
  EXPECT_FALSE(promised.IsMade());
  EXPECT_EQ(*promised, Bytes{1});
  EXPECT_EQ(*calls, 2);
}

}  // namespace
}  // namespace applique_image_bytes_test

#pragma once
// A fill whose raster would exceed the fill engine's limits stitches nothing of its area
// (the object keeps only its needle-down). A watch lets whoever runs stitch generation,
// an export for one, learn of such fills and say so rather than hand on a design without
// them. It counts what the fills of its thread report while it lives, and what the
// generation blocks started there report on other threads.
#include <atomic>
#include <cstdint>
#include <memory>

namespace ShapeListObjects {

class FillsTooLargeWatch {
 public:
  using Sink = std::shared_ptr<std::atomic<std::uint32_t>>;

  // Watches nest: an inner watch also counts for the one around it.
  FillsTooLargeWatch();
  ~FillsTooLargeWatch();
  FillsTooLargeWatch(const FillsTooLargeWatch&) = delete;
  FillsTooLargeWatch& operator=(const FillsTooLargeWatch&) = delete;

  // The fills refused as too large so far.
  std::uint32_t Count() const { return m_sink->load(); }

  // The innermost watch of this thread; null without one.
  static Sink Current();

  // Makes a sink taken on another thread current on this one while it lives, so that
  // work handed over reports to the watch that started it.
  class Adopt {
   public:
    explicit Adopt(Sink sink);
    ~Adopt();
    Adopt(const Adopt&) = delete;
    Adopt& operator=(const Adopt&) = delete;

   private:
    Sink m_previous;
  };

 private:
  Sink m_sink;
  Sink m_previous;
};

// Counts one fill refused as too large into this thread's current watch, if any.
void NoteFillTooLarge();

}  // namespace ShapeListObjects

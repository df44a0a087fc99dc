#pragma once
// Navigation of the design splitter between the pieces of a cut design: running stitches
// along the closed cut line (a skirt) or one hidden move, appended to a stitch list seen
// from its back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "zr4/emb/EmbStitch.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

using CommonTypes::PointI;

// A stitch container seen from its back.
class IBackContainer {
 public:
  virtual ~IBackContainer() = default;
  virtual void push_back(const Zr4::CEmbStitch& stitch) = 0;
  virtual bool empty() const = 0;
  virtual void pop_back() = 0;
  virtual std::size_t size() const = 0;
  virtual Zr4::CEmbStitch& back() = 0;
};

// Over a container it does not own; copies clone their payloads.
template <class Container>
class CBackContainer final : public IBackContainer {
 public:
  explicit CBackContainer(Container& container) : m_container(container) {}
  void push_back(const Zr4::CEmbStitch& stitch) override { m_container.push_back(stitch); }
  bool empty() const override { return m_container.empty(); }
  void pop_back() override { m_container.pop_back(); }
  std::size_t size() const override { return m_container.size(); }
  Zr4::CEmbStitch& back() override { return m_container.back(); }

 private:
  Container& m_container;
};

// Made for each use from the splitter's closed cut line (last point equal to the first)
// and its arc positions, one per point: the length along the line from its first point.
// The colour lists hold one colour index per stitch of the container.
struct CDesignSplitterZr4Navi {
  const PointI* cutLine = nullptr;
  std::int32_t count = 0;
  const std::int32_t* arcPositions = nullptr;
  bool skirt = true;

  // Appends a copy of the last stitch (first flag kept) moved to point as a plain stitch
  // with the given visibility. Nothing for an empty container.
  void AddLongStitchToNewPosition(IBackContainer& container, const PointI& point,
                                  bool visible) const;
  // Running stitches at the cut-line vertices between two arc positions, the shorter way
  // round; stitches closer than 10 to the one before are left out, and the end vertex
  // replaces a last kept one closer than 5 to it.
  void Skirt(IBackContainer& container, std::vector<std::int32_t>& colours, std::int32_t from,
             std::int32_t to) const;
  // A skirt when skirting and jump is false, else one hidden stitch to target.
  void AddNavigationStitches(IBackContainer& container, std::vector<std::int32_t>& colours,
                             std::int32_t from, std::int32_t to, const PointI& target,
                             bool jump) const;

};

}  // namespace KyvSoftware::StitchAlgorithmsZr4

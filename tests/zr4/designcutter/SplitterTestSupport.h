/*
 * Lets a test write a design as a short chain of builder calls and read the result back in an
 * equally compact form. DesignBuilder appends to a sub-design it owns, Stitches() flattens a
 * sub-design or a plain stitch list into S values, and the comparison and print operators of S let
 * gtest match and report whole lists. SplitterProbe makes single steps of the splitter callable
 * and hands out references to its state; the cut line has to be set before steps that rely on it.
 */
#pragma once
// Small sub-designs, cut lines and a view into the design splitter's working state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "zr4/designcutter/DesignSplitterZr4.h"
#include "zr4/emb/EmbSubDesign.h"
#include "zr4/emb/EmbThread.h"

namespace KyvSoftware::StitchAlgorithmsZr4::Testing {

using Zr4::CEmbStitch;
using Zr4::CEmbSubDesign;
using Zr4::EmbStitchType;

// The closed square from (left, top) with sides of the given length, clockwise on screen.
inline std::vector<PointI> Square(int left, int top, int side) {
  // The first corner is repeated at the end, since the contour must be closed: Square(0, 0, 10)
  // has five points, starting and ending at (0, 0).
  return {{left, top},
          {left + side, top},
          {left + side, top + side},
          {left, top + side},
          {left, top}};
}

inline Zr4::CEmbThread Thread(const std::string& code) {
  // Colours and maker are the same for each thread, so the code alone tells threads apart;
  // ThreadCodes reads it back as serialNumber.
  return Zr4::MakeEmbThread(10, 20, 30, 40, Zr4::kMaterialRayon, "Maker", code, code);
}

// Builds a sub-design stitch by stitch.
class DesignBuilder {
 public:
  DesignBuilder& Colour(const std::string& code, PointI at) {
    design.AddColourStitch(Thread(code), at, true, true);
    return *this;
  }
  DesignBuilder& Stitch(PointI at, bool visible = true) {
    return Add(CEmbStitch(at, EmbStitchType::Normal, true, visible));
  }
  DesignBuilder& Stitches(std::initializer_list<PointI> points) {
    for (const PointI& p : points) Stitch(p);
    return *this;
  }
  DesignBuilder& Add(CEmbStitch stitch) {
    design.AddStitch(std::move(stitch));
    return *this;
  }
  DesignBuilder& Of(EmbStitchType type, PointI at) { return Add(CEmbStitch(at, type, true, true)); }

  CEmbSubDesign design;
};

// A stitch as the tests compare it.
struct S {
  // The field order matters, as the helpers below fill S by position. The third constructor
  // argument of CEmbStitch is not carried over, so stitches that differ only there compare equal.
  PointI at;
  EmbStitchType type = EmbStitchType::Normal;
  bool visible = true;
  friend bool operator==(const S& a, const S& b) {
    return a.at == b.at && a.type == b.type && a.visible == b.visible;
  }
};

inline S N(int x, int y) { return {{x, y}, EmbStitchType::Normal, true}; }
inline S Hidden(int x, int y) { return {{x, y}, EmbStitchType::Normal, false}; }
inline S CC(int x, int y) { return {{x, y}, EmbStitchType::ColourChange, true}; }
inline S Of(EmbStitchType type, int x, int y) { return {{x, y}, type, true}; }

inline std::ostream& operator<<(std::ostream& os, const S& s) {
  static const char* const kNames[] = {"N", "CC", "Stop", "Trim", "App"};
  const auto t = static_cast<unsigned>(s.type);
  // The type's number indexes kNames, so the names must follow the order of the enum; numbers from
  // 5 up print "?". A hidden stitch of type number 0 at (3, 4) prints as N-hidden(3,4).
  os << (t < 5 ? kNames[t] : "?") << (s.visible ? "" : "-hidden") << '(' << s.at.x << ','
     << s.at.y << ')';
  return os;
}

inline std::vector<S> Stitches(const std::vector<CEmbStitch>& stitches) {
  std::vector<S> out;
  for (const CEmbStitch& s : stitches) out.push_back({s.position, s.type, s.visible});
  return out;
}

inline std::vector<S> Stitches(const Zr4::IEmbSubDesign& design) {
  std::vector<S> out;
  design.VisitStitches([&out](const CEmbStitch& s, unsigned, unsigned) {
    out.push_back({s.position, s.type, s.visible});
    return Zr4::IEmbSubDesign::VisitContinuation::Continue;
  });
  return out;
}

inline std::vector<std::string> ThreadCodes(const Zr4::IEmbSubDesign& design) {
  std::vector<std::string> codes;
  for (std::uint64_t i = 0; i < design.GetColourCount(); ++i)
    codes.push_back(design.GetColour(i).serialNumber);
  return codes;
}

// The splitter with its working steps and state in reach.
class SplitterProbe : public CDesignSplitter {
 public:
  using CDesignSplitter::AdjustStartAndEnd;
  using CDesignSplitter::CheckPointOnCutLine;
  using CDesignSplitter::CheckStitchesOverlapping;
  using CDesignSplitter::CloseElement;
  using CDesignSplitter::CreateNoOptimizedStitchList;
  using CDesignSplitter::CreateOptimizedStitchList;
  using CDesignSplitter::CreateOutputDesign;
  using CDesignSplitter::FindCutPositionsOnStitch;
  using CDesignSplitter::GetLinks;
  using CDesignSplitter::GetSortedShapePixels;
  using CDesignSplitter::LocatePointOnCutLine;
  using CDesignSplitter::MakeNavi;
  using CDesignSplitter::OpenElement;

  void SetCutLine(std::vector<PointI> line) {
    // The line must be in place before the distances are calculated, because the calculation takes
    // no argument and works on the object's state.
    m_cutLine = std::move(line);
    CalculateDistanceToShapeStart();
  }
  const std::vector<std::int32_t>& ArcPositions() const { return m_arcPositions; }
  std::vector<CEmbStitch>& SideStitches(int side) { return m_sides[side].stitches; }
  // The elements are held through a pointer, which must be set before this call; side is used as
  // an index without a range check.
  VectorOfElements& Elements(int side) { return *m_sides[side].elements; }
  std::vector<OverlapElementPair>& Links(int side) { return m_sides[side].links; }
  bool FirstStitchInside() const { return m_firstStitchInside; }
};

}  // namespace KyvSoftware::StitchAlgorithmsZr4::Testing

#pragma once
// Sub-designs of a few colour blocks for the colour sort, and a sink that records.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stitchalgorithms/RecordingSink.h"
#include "zr4/designcutter/SplitterTestSupport.h"
#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::StitchAlgorithms::Testing {

using namespace KyvSoftware::StitchAlgorithmsZr4::Testing;
using CommonTypes::PointI;

// A block of thread code: its colour stitch at the first point, stitches at the others.
inline DesignBuilder& AddBlock(DesignBuilder& b, const std::string& code,
                               std::initializer_list<PointI> points) {
  auto p = points.begin();
  b.Colour(code, *p);
  for (++p; p != points.end(); ++p) b.Stitch(*p);
  return b;
}

// The threads sewn with needles the sort must leave in place: twin, wing and, known by its
// maker's name alone, cutwork.
inline std::vector<Zr4::CEmbThread> SpecialNeedleThreads() {
  Zr4::CEmbThread twin = Thread("T");
  twin.colourEffect = std::make_shared<Zr4::CE_TwinNeedle>();
  Zr4::CEmbThread wing = Thread("W");
  wing.colourEffect = std::make_shared<Zr4::CE_WingNeedle>();
  Zr4::CEmbThread cutwork = Thread("1");
  cutwork.manufacturerName = "Velmora Cutwork Needle";
  return {twin, wing, cutwork};
}

// A horizontal run of stitches 10 apart at height y, from x0 on, count stitches after its
// colour stitch.
inline DesignBuilder& AddRow(DesignBuilder& b, const std::string& code, int x0, int y, int count) {
  b.Colour(code, {x0, y});
  for (int i = 1; i <= count; ++i) b.Stitch({x0 + 10 * i, y});
  return b;
}

}  // namespace KyvSoftware::StitchAlgorithms::Testing

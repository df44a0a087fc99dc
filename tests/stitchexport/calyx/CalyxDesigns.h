#pragma once
// Small classic designs and temp-folder paths for the Calyx media tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fundamentals/CommonTypes.h"
#include "stitchexport/calyx/TzkHelpers.h"
#include "stitchformats/SimpleDesign.h"
#include "stitchformats/ThreadPalettes.h"
#include "zr4/emb/ColourDataEx.h"

namespace KyvSoftware::CalyxTesting {

inline std::wstring W(const std::filesystem::path& p) { return makeWString(p.string()); }

inline ColourData Thread(unsigned char red, unsigned char green, unsigned char blue) {
  return ColourDataEx(red, green, blue, kCd_Weight40, kCd_MaterialRayon, "", "", "");
}

// One colour block per entry: a colour change at the first point, stitches at the rest.
struct Block {
  ColourData thread;
  std::vector<CommonTypes::PointI> points;
};

inline CSimpleDesign Design(const std::vector<Block>& blocks) {
  CSimpleDesign design;
  for (const Block& block : blocks) {
    design.AddColourStitch(block.thread, block.points.front(), false);
    for (std::size_t i = 1; i < block.points.size(); ++i)
      design.AddStitch(CAbsStitch(block.points[i], static_cast<std::int32_t>(design.GetColourCount()) - 1,
                                  kAbsStitchNormal));
  }
  return design;
}

// A zigzag of n points in one colour spanning width x height from (x, y).
inline CSimpleDesign Zigzag(int width, int height, int n = 8, int x = 0, int y = 0) {
  std::vector<CommonTypes::PointI> points;
  for (int i = 0; i < n; ++i)
    points.push_back({x + width * i / (n - 1), y + ((i % 2) != 0 ? height : 0)});
  return Design({{Thread(200, 30, 30), points}});
}

inline std::vector<CommonTypes::PointI> Positions(const IDesign& design) {
  std::vector<CommonTypes::PointI> out;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next())
    out.push_back(reader->GetCurrentItem().position);
  return out;
}

// Where the needle goes down: the shown normal stitches (hidden ones are travel).
inline std::vector<CommonTypes::PointI> Needles(const IDesign& design) {
  std::vector<CommonTypes::PointI> out;
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    if (s.type == kAbsStitchNormal && s.visible != 0) out.push_back(s.position);
  }
  return out;
}

// The colours of the blocks that sew, in order; as Dze files keep them (the nearest Brl
// palette colour) with asFile.
inline std::vector<std::uint32_t> SewnColours(const IDesign& design, bool asFile = false) {
  std::vector<std::uint32_t> out;
  std::size_t block = 0;
  bool sews = false;
  const auto close = [&] {
    if (sews && block > 0 && block <= design.GetColourCount()) {
      const std::uint32_t rgb = design.GetColour(block - 1).colours[0] & 0xFFFFFF;
      out.push_back(asFile ? StitchFormats::GetBrlqRGB(StitchFormats::GetClosestBrlqToRGB(rgb)) : rgb);
    }
    sews = false;
  };
  for (auto reader = design.GetStitchReader(); !reader->IsDone(); reader->Next()) {
    const CAbsStitch s = reader->GetCurrentItem();
    if (s.type == kAbsStitchColourChange) {
      close();
      ++block;
    } else if (s.type == kAbsStitchNormal && s.visible != 0) {
      sews = true;
    }
  }
  close();
  return out;
}

inline CommonTypes::SizeI BoxSize(const IDesign& design) {
  const CommonTypes::RectI r = design.GetDesignRectangle();
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace KyvSoftware::CalyxTesting

/*
 * Appends the connection between two pieces to the end of a stitch list, along the cut line or as
 * one hidden stitch. Both ways use the list's last stitch as their template, so an empty list
 * stays empty. Skirt and AddNavigationStitches also extend the colour list, whereas
 * AddLongStitchToNewPosition leaves that to its caller.
 */
#include "zr4/designcutter/DesignSplitterZr4Navi.h"

#include "zr4/designcutter/DesignSplitterCore.h"

namespace KyvSoftware::StitchAlgorithmsZr4 {

void CDesignSplitterZr4Navi::AddLongStitchToNewPosition(IBackContainer& container,
                                                        const PointI& point, bool visible) const {
  if (container.empty()) return;
  // Copied by value, as push_back may reallocate and leave a reference to the last stitch
  // dangling.
  Zr4::CEmbStitch stitch = container.back();
  stitch.position = point;
  stitch.type = Zr4::EmbStitchType::Normal;
  stitch.visible = visible;
  container.push_back(stitch);
}

void CDesignSplitterZr4Navi::Skirt(IBackContainer& container, std::vector<std::int32_t>& colours,
                                   std::int32_t from, std::int32_t to) const {
  if (container.empty()) return;
  const std::vector<PointI> path =
      DesignSplitting::SkirtPath(cutLine, count, arcPositions, from, to);
  if (path.empty()) return;
  Zr4::CEmbStitch stitch = container.back();
  stitch.type = Zr4::EmbStitchType::Normal;
  const std::int32_t colour = colours.empty() ? -1 : colours.back();
  DesignSplitting::SewSkirtPath(
      path,
      [&](const PointI& p) {
        stitch.position = p;
        container.push_back(stitch);
        colours.push_back(colour);
      },
      [&] {
        // Stitch and colour are taken back together to keep both lists equally long.
        container.pop_back();
        colours.pop_back();
      });
}

void CDesignSplitterZr4Navi::AddNavigationStitches(IBackContainer& container,
                                                   std::vector<std::int32_t>& colours,
                                                   std::int32_t from, std::int32_t to,
                                                   const PointI& target, bool jump) const {
  // jump overrides the skirt setting, for ends that have no position on the cut line.
  if (!jump && skirt) {
    Skirt(container, colours, from, to);
    return;
  }
  if (container.empty()) return;
  AddLongStitchToNewPosition(container, target, false);
  colours.push_back(colours.empty() ? -1 : colours.back());
}

}  // namespace KyvSoftware::StitchAlgorithmsZr4

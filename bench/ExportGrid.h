/*
 * Builds a new drawing in memory in which each shape's place, size, outline and colour follow from
 * its index and the column count alone, so the same count gives the same drawing.
 */
#pragma once
// A square grid of filled shapes 25 mm apart, 6 to 10 mm across in radius, in six colours:
// 1,000 of them stay within the embroidery export's picture limit, where the tests' rows
// of ten 40 mm apart grow 4 m tall.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "document/IDocument.h"
#include "draw/Color.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "fundamentals/CommonTypes.h"

namespace KyvSoftware::RorodIdev::ExportBench {

inline std::unique_ptr<IDocument> GridOfFilledShapes(int objects) {
  constexpr Color kColours[] = {0xFFCC2222u, 0xFF2266CCu, 0xFF22AA44u, 0xFFEEBB11u, 0xFF8833AAu, 0xFF222222u};
  // The smallest square grid that holds them all: 1,000 shapes take 32 columns, as 31 * 31 is only
  // 961. Zero shapes leave the drawing empty.
  int columns = 1;
  while (columns * columns < objects) ++columns;
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  for (int i = 0; i < objects; ++i) {
    const float cx = 125.0f + 250.0f * static_cast<float>(i % columns);
    const float cy = 125.0f + 250.0f * static_cast<float>(i / columns);
    // At most 100 units, so neighbours 250 apart never touch.
    const float radius = 60.0f + 4.0f * static_cast<float>(i % 11);
    std::vector<CommonTypes::PointF> points;
    std::vector<int> corners;
    if (i % 3 == 2) {
      const float r = radius * 0.8f;
      for (const auto& [x, y] : {std::pair{-r, -r}, std::pair{r, -r}, std::pair{r, r}, std::pair{-r, r}}) {
        points.push_back({cx + x, cy + y});
        corners.push_back(1);
      }
    } else {
      const int petals = 5 + i % 5, count = petals * 6;
      for (int k = 0; k < count; ++k) {
        const double t = 2 * 3.141592653589793 * k / count;
        // Six samples a petal swing the radius between its full length (k = 0) and 0.6 of it (k =
        // 3).
        const double r = radius * (0.8 + 0.2 * std::cos(petals * t));
        points.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
        corners.push_back(0);
      }
    }
    // Repeats the first point exactly to close the outline; its flag follows because one count
    // covers both arrays.
    points.push_back(points.front());
    corners.push_back(corners.front());
    auto path = std::make_shared<CKyvCurvePath>();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetFill().m_type = FillSolid;
    // The row shifts the colours: in a grid six wide, shape 6 takes colour 1, not shape 0's above
    // it.
    path->GetFill().m_colour = kColours[(i + i / columns) % 6];
    path->GetLine().m_visible = false;
    root.ChildAdd(path);
  }
  return document;
}

}  // namespace KyvSoftware::RorodIdev::ExportBench

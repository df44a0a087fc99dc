// The export run of a drawing of filled objects into an embroidery, as the Export tab
// starts it (design, clean-up and realistic preview), at 10, 25 and 50 objects so that the
// growth shows, beside the fill stitching of the same outlines alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/run/ExportRun.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr Color kColours[] = {0xFFCC2222u, 0xFF2266CCu, 0xFF22AA44u, 0xFFEEBB11u, 0xFF8833AAu, 0xFF222222u};

ExportParam Int(std::int64_t value) {
  ExportParam param;
  param.intValue = value;
  return param;
}

// The keys the Export tab sends for an embroidery mode, in its order.
const ExportRun::ModeKeys kEmbroideryKeys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                             {ExportKeys::kOutlineCreationMethod, Int(0)},
                                             {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                             {ExportKeys::kOutlineFixedLineType, Int(0)},
                                             {ExportKeys::kOutlineFixedLineValue, Int(25)}};

// Objects of 20 to 35 mm in rows of ten, 40 mm apart: flowers of curve points with five
// to nine petals, and rounded squares of corners; six colours. Document units are 0.1 mm.
std::unique_ptr<IDocument> Drawing(int objects) {
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  for (int i = 0; i < objects; ++i) {
    const float cx = 200.0f + 400.0f * static_cast<float>(i % 10), cy = 200.0f + 400.0f * static_cast<float>(i / 10);
    const float radius = 100.0f + 7.0f * static_cast<float>(i % 11);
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
        const double t = 2 * kPi * k / count;
        const double r = radius * (0.8 + 0.2 * std::cos(petals * t));
        points.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
        corners.push_back(0);
      }
    }
    points.push_back(points.front());
    corners.push_back(corners.front());
    auto path = std::make_shared<CKyvCurvePath>();
    path->AddCurve(points.data(), corners.data(), points.size());
    path->GetFill().m_type = FillSolid;
    path->GetFill().m_colour = kColours[i % 6];
    path->GetLine().m_visible = false;
    root.ChildAdd(path);
  }
  return document;
}

void ExportRunFilled(benchmark::State& state) {
  const auto document = Drawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ExportRun run;
    const ExportRunResult result = run.Start(EExportMode::EmbroideryFilled, *document, "", kEmbroideryKeys);
    if (!result.Succeeded()) state.SkipWithError(result.message.c_str());
    benchmark::DoNotOptimize(&run);
  }
}

}  // namespace

BENCHMARK(ExportRunFilled)->Arg(10)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

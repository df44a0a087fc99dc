// A drawing document file, loaded, its paths hit by clicks and areas and converted to
// every other path kind, as the selection tools and the Design tab do. A click answers,
// a path lies inside a polygon around its own bounds, and every conversion gives a path
// whose drawing saves to a file that opens again, unless it reaches beyond the drawing
// range and the Design tab refuses it. Input: a count byte, that many click bytes, then
// the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "document/selection/ISelection.h"
#include "draw/DrawingRange.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathHitTest.h"
#include "draw/PathKindConversion.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

const LoadLXFFParams kOpen{true, false, FixUnexpectedStylesDocumentLoad};

// The converted forms of a path: each other kind it has a conversion to.
std::vector<std::unique_ptr<CNode>> Converted(const CNode& node) {
  std::vector<std::unique_ptr<CNode>> out;
  if (const auto* p = dynamic_cast<const CCardinalPath*>(&node)) {
    out.push_back(ConvertCardinalToBezierPath(*p));
    out.push_back(ConvertCardinalToKyvBezierPath(*p));
    out.push_back(MakeKyvCurveFromCardinalPath(*p));
  } else if (const auto* p = dynamic_cast<const CKyvCurvePath*>(&node)) {
    out.push_back(ConvertKyvCurvePathToKyvBezierPath(*p));
  } else if (const auto* p = dynamic_cast<const CBezierPath*>(&node)) {
    out.push_back(ConvertBezierPathToKyvBezierPath(*p));
  } else if (const auto* p = dynamic_cast<const CKyvBezierPath*>(&node)) {
    out.push_back(ConvertKyvBezierPathToCardinal(*p));
    out.push_back(ConvertKyvBezierPathToKyvCurvePath(*p));
  }
  return out;
}

bool SavesAndOpens(const CRoot& root) {
  SaveLXFFSource source;
  source.root = &root;
  Archivers::MemoryStreamRW<> out;
  if (SaveLXFFV1(out, source)) std::abort();
  Archivers::MemoryStreamRW<> in(out.Bytes());
  const LoadLXFFResult loaded = LoadLXFF(in, kOpen);
  return !loaded.error && loaded.root != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t clicks = data[0] % 8;
  if (size < 1 + clicks) return 0;
  const std::uint8_t* click = data + 1;
  Archivers::MemStreamReadFromBuf<> stream(data + 1 + clicks, size - 1 - clicks);
  LoadLXFFResult loaded = LoadLXFF(stream, kOpen);
  if (loaded.error || !loaded.root) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  document->RootNode()->Set(std::move(loaded.root));
  CRoot& root = *document->RootNode()->Get();

  std::vector<const CNode*> paths;
  for (const CNode& node : NodeRangeC(root))
    if (node.IsPathNode()) paths.push_back(&node);
  if (paths.size() > 64) paths.resize(64);

  HitTestBudget budget;
  for (const CNode* path : paths) {
    const optional<CommonTypes::RectF> box = GetBoundBox(*path, false, CMatrix3x3());
    if (!box || !std::isfinite(box->x) || !std::isfinite(box->y) || !std::isfinite(box->width) ||
        !std::isfinite(box->height))
      continue;
    // A click at fractions of the bounds, inside and around them.
    for (std::size_t i = 0; i < clicks; ++i) {
      const float fx = static_cast<float>(click[i] & 15) / 10.0f - 0.25f;
      const float fy = static_cast<float>(click[i] >> 4) / 10.0f - 0.25f;
      const CommonTypes::PointF at{box->x + fx * box->width, box->y + fy * box->height};
      IsPathNodeUnderPoint(*path, at, static_cast<float>(click[i] % 7), budget);
    }
    // Rounded outward so that the polygon holds every point of the bounds.
    const double margin = 1.0 + 1e-3 * (std::fabs(box->x) + std::fabs(box->y) + box->width + box->height);
    const double x0 = box->x - margin, y0 = box->y - margin;
    const double x1 = box->x + box->width + margin, y1 = box->y + box->height + margin;
    const CommonTypes::PointF around[4] = {{static_cast<float>(x0), static_cast<float>(y0)},
                                           {static_cast<float>(x1), static_cast<float>(y0)},
                                           {static_cast<float>(x1), static_cast<float>(y1)},
                                           {static_cast<float>(x0), static_cast<float>(y1)}};
    const bool inRange = std::fabs(x0) < 1e7 && std::fabs(y0) < 1e7 && std::fabs(x1) < 1e7 && std::fabs(y1) < 1e7;
    if (inRange && box->width > 0 && box->height > 0 && !IsPathNodeInPolygon(*path, around, 4)) std::abort();
  }
  if (clicks > 0) document->Selection()->SelectByPoint({0, 0}, ESelectMethodEx::Replace, 3.0f, (click[0] & 1) != 0);

  // Every conversion of every path, each where its source was.
  CRoot converted;
  for (const CNode* path : paths) {
    // A place on the page that overflows cannot be stored with the path.
    if (!IsFiniteTransform(path->GetCTM())) continue;
    for (std::unique_ptr<CNode>& form : Converted(*path)) {
      if (!form) std::abort();
      // A handle drawn out beyond the drawing range: the Design tab refuses that one.
      if (!PointsInDrawingRange(*form)) continue;
      form->SetMatrix(path->GetCTM());
      converted.ChildAdd(std::move(form));
    }
  }
  if (!SavesAndOpens(converted)) std::abort();

  // The Design tab's conversions of the whole drawing.
  ISelection& selection = *document->Selection();
  selection.SelectAll(nullptr, EDryRun::Perform);
  switch (data[0] >> 6) {
    case 0:
      selection.ConvertToCardinalPath(EDryRun::Perform);
      break;
    case 1:
      selection.ConvertToKyvCurve(EDryRun::Perform);
      break;
    default:
      selection.ConvertToKyvBezier(EDryRun::Perform);
      break;
  }
  if (!SavesAndOpens(root)) std::abort();
  return 0;
}

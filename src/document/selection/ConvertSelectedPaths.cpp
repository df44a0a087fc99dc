// Turning the selected paths of one kind into paths of another, each in its own place.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/selection/SelectedNodes.h"
#include "document/selection/SelectionFacet.h"
#include "draw/DrawingRange.h"
#include "draw/GroupBase.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/PathKindConversion.h"
#include "draw/SameSubtree.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool IsKyvBezier(const CNode& node) { return dynamic_cast<const CKyvBezierPath*>(&node) != nullptr; }

bool IsKyvCurveOrCardinal(const CNode& node) {
  return dynamic_cast<const CKyvCurvePath*>(&node) != nullptr || dynamic_cast<const CCardinalPath*>(&node) != nullptr;
}

std::unique_ptr<CNode> KyvBezierToCardinal(const CNode& node) {
  return ConvertKyvBezierPathToCardinal(dynamic_cast<const CKyvBezierPath&>(node));
}

std::unique_ptr<CNode> KyvBezierToKyvCurve(const CNode& node) {
  return ConvertKyvBezierPathToKyvCurvePath(dynamic_cast<const CKyvBezierPath&>(node));
}

std::unique_ptr<CNode> ToKyvBezier(const CNode& node) {
  if (const auto* curve = dynamic_cast<const CKyvCurvePath*>(&node)) return ConvertKyvCurvePathToKyvBezierPath(*curve);
  return ConvertCardinalToKyvBezierPath(dynamic_cast<const CCardinalPath&>(node));
}

// With every point within this bound, every point the conversion to Bezier lines makes
// lies within the drawing range. With M the largest coordinate and k = 0.6 / 3 the
// spline's factor: a phantom end point stays within 3.5 M (weights 3/8, -5/4, 15/8), an
// end handle within (1 + 4.5 k) M, an inner or seam handle within (1 + 2 k) M, a mirrored
// end handle within (3 + 4.5 k) M: under 4 M, and an eighth of the range leaves room for
// the rounding.
constexpr float kSurelyInRangeAsKyvBezier = kDrawingRange / 8;

bool SurelyInRangeAsKyvBezier(const CNode& node) {
  const auto* path = dynamic_cast<const CPathBaseT<StatesCornerNonCorner>*>(&node);
  if (path == nullptr) return false;
  for (const auto& curve : path->GetCurves())
    for (const CommonTypes::PointF& p : curve.m_points.items())
      if (!(std::fabs(p.x) <= kSurelyInRangeAsKyvBezier && std::fabs(p.y) <= kSurelyInRangeAsKyvBezier)) return false;
  return true;
}

// Both conversions of triple paths refit them; a path of a few thousand points is known to
// stay within the range without fitting it, which the menus' dry runs would otherwise do
// for every selected path.
bool SurelyInRangeRefitted(const CNode& node) {
  const auto* path = dynamic_cast<const CKyvBezierPath*>(&node);
  return path != nullptr && RefittedPointsSurelyInRange(*path);
}

}  // namespace

bool CDocument::Selection_t::ConvertSelected(EDryRun run, bool (*qualifies)(const CNode&),
                                             std::unique_ptr<CNode> (*convert)(const CNode&),
                                             const Localization::LocalizableString& name,
                                             bool (*surelyInRange)(const CNode&)) {
  CNode* root = Root();
  if (root == nullptr) return false;
  if (IsDryRun(run)) return WouldConvertSelected(*root, qualifies, convert, surelyInRange);
  std::vector<CNode*> nodes;
  for (CNode& node : NodeRange(*root))
    if (node.IsPathNode() && SelectedNodes::IsSelected(node) && qualifies(node)) nodes.push_back(&node);
  if (nodes.empty()) return false;

  // Every conversion first: one that makes a point beyond the drawing range (a handle
  // drawn out past a path at its edge) would give a drawing that saves but never opens
  // again, and refuses the whole operation before anything changes.
  std::vector<std::pair<CNode*, std::unique_ptr<CNode>>> conversions;
  for (CNode* node : nodes) {
    if (dynamic_cast<CGroupBase*>(node->GetParent()) == nullptr) continue;
    std::unique_ptr<CNode> converted = convert(*node);
    if (!converted) continue;
    if (!PointsInDrawingRange(*converted)) return false;
    conversions.emplace_back(node, std::move(converted));
  }
  if (conversions.empty()) return false;

  const std::function<void()> commit = BackdatedUndo(name);
  for (auto& [node, converted] : conversions) {
    // Releases node.
    dynamic_cast<CGroupBase*>(node->GetParent())->ChildReplace(node, std::shared_ptr<CNode>(std::move(converted)));
  }
  commit();
  AnnounceAppearance();
  return true;
}

bool CDocument::Selection_t::WouldConvertSelected(CNode& root, bool (*qualifies)(const CNode&),
                                                  std::unique_ptr<CNode> (*convert)(const CNode&),
                                                  bool (*surelyInRange)(const CNode&)) {
  // The run's answer: a refused conversion is never offered, so each path's range check is
  // needed here too, and the kept verdicts spare it for the paths already seen.
  std::size_t asked = 0;
  // A path that qualifies and how it converts; false for one beyond the range.
  const auto meet = [&](const CNode& node, ChildConversionFacts& facts) {
    if (!node.IsPathNode() || !SelectedNodes::IsSelected(node) || !qualifies(node)) return true;
    if (dynamic_cast<CGroupBase*>(node.GetParent()) == nullptr) return true;
    if (surelyInRange != nullptr && surelyInRange(node)) {
      facts.inRange = true;
      return true;
    }
    ++asked;
    const ConversionVerdicts::EVerdict verdict = m_conversionVerdicts.Verdict(node, convert);
    if (verdict == ConversionVerdicts::EVerdict::Beyond) {
      facts.beyond = true;
      return false;
    }
    facts.inRange = facts.inRange || verdict == ConversionVerdicts::EVerdict::InRange;
    return true;
  };
  // A child's facts: the walk of its subtree ends at a path beyond the range.
  const auto childFacts = [&meet](const CNode& child, ChildConversionFacts& facts) {
    facts = {};
    if (child.GetKids().empty()) {
      meet(child, facts);
      return;
    }
    for (const CNode& node : NodeRangeC(child))
      if (!meet(node, facts)) return;
  };
  const auto wholeWalk = [&root, &childFacts] {
    ConversionTotals totals;
    for (const std::shared_ptr<CNode>& kid : std::as_const(root).GetKids()) {
      if (!kid) continue;
      ChildConversionFacts facts;
      childFacts(*kid, facts);
      totals.Add(facts);
      if (facts.beyond) break;
    }
    return totals;
  };
  const auto answer = [](const ConversionTotals& totals) { return totals.beyond == 0 && totals.inRange != 0; };

  KeptConversion* kept = nullptr;
  for (KeptConversion& k : m_keptConversions)
    if (k.convert == convert || (k.convert == nullptr && kept == nullptr)) kept = &k;
  if (kept == nullptr) {
    // No room kept for this conversion: every child read, as the first time.
    const ConversionTotals totals = wholeWalk();
    if (totals.beyond == 0) m_conversionVerdicts.ForgetUnasked(convert);
    return answer(totals);
  }
  kept->convert = convert;
  // Past some answers asked since, the verdicts forget those of paths gone or changed.
  constexpr std::size_t kAskedBeforeForgetting = 256;
  const bool refreshed = kept->asked <= kAskedBeforeForgetting &&
                         kept->kept.Refresh(root, true, [&childFacts](const CNode& child, ChildConversionFacts& facts) {
                           childFacts(child, facts);
                           return true;
                         });
  if (refreshed) {
    kept->asked += asked;
    const bool answered = answer(kept->kept.GetTotals());
    if (GenerationChecksOn() && answer(wholeWalk()) != answered) {
      std::fprintf(stderr, "the kept conversion facts differ from those of the whole drawing\n");
      std::abort();
    }
    return answered;
  }
  kept->asked = 0;
  // A refusal stops the walk short and forgets nothing.
  if (!kept->kept.Rebuild(root, [&childFacts](const CNode& child, ChildConversionFacts& facts) {
        childFacts(child, facts);
        return !facts.beyond;
      }))
    return false;
  // Kept for the paths still selected.
  m_conversionVerdicts.ForgetUnasked(convert);
  return answer(kept->kept.GetTotals());
}

bool CDocument::Selection_t::ConvertToCardinalPath(EDryRun run) {
  return ConvertSelected(run, IsKyvBezier, KyvBezierToCardinal,
                         {"undo.convert_to_cardinal_path", "Convert To Cardinal Path"}, SurelyInRangeRefitted);
}

bool CDocument::Selection_t::ConvertToKyvCurve(EDryRun run) {
  return ConvertSelected(run, IsKyvBezier, KyvBezierToKyvCurve, {"undo.convert_to_kyv_curve", "Convert to Point Line"},
                         SurelyInRangeRefitted);
}

bool CDocument::Selection_t::ConvertToKyvBezier(EDryRun run) {
  return ConvertSelected(run, IsKyvCurveOrCardinal, ToKyvBezier,
                         {"undo.convert_to_kyv_bezier_curve", "Convert to Bézier Line"}, SurelyInRangeAsKyvBezier);
}

}  // namespace KyvSoftware::RorodIdev

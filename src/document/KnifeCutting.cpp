// The knife of the editing facet: cutting every path of the drawing by a point or a line.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/EditingFacet.h"
#include "document/IUndoRedo.h"
#include "document/KnifeSplitting.h"
#include "draw/AddPath.h"
#include "draw/CardinalPath.h"
#include "draw/DrawingRange.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/PathKindConversion.h"

namespace KyvSoftware::RorodIdev {

using CommonTypes::PointF;

namespace {

using BezierPiece = CCurve<StatesBezierPoint>;
using PointPiece = CCurve<StatesCornerNonCorner>;
// (anchor, new path): the new path goes right after the anchor, which is the cut path for
// its first new path and the previous new path for every later one.
using NewPathPairs = std::vector<std::pair<CNode*, std::shared_ptr<CNode>>>;

struct PointCut {
  PointF point;
  float tolerance;
  std::vector<BezierPiece> operator()(const BezierPiece& curve, const CMatrix3x3& ctm, optional<float> width) const {
    return CutKyvBezierCurveByPoint(curve, ctm, point, tolerance, width);
  }
  std::vector<PointPiece> operator()(const PointPiece& curve, const CMatrix3x3& ctm, float width) const {
    return CutPointCurveByPoint(curve, ctm, point, tolerance, width);
  }
};

struct LineCut {
  PointF from;
  PointF to;
  std::vector<BezierPiece> operator()(const BezierPiece& curve, const CMatrix3x3& ctm, optional<float> width) const {
    return CutKyvBezierCurveByLine(curve, ctm, from, to, width);
  }
  std::vector<PointPiece> operator()(const PointPiece& curve, const CMatrix3x3& ctm, float width) const {
    return CutPointCurveByLine(curve, ctm, from, to, width);
  }
};

// The snap distance source: the width of a visible line.
optional<float> VisibleLineWidth(const CPathBase& path) {
  if (!path.GetLine().m_visible) return {};
  return path.GetLine().m_width;
}

bool IsSelected(const CNode& node) { return (node.GetFlags() & kNodeSelected) != 0; }

bool AllInDrawingRange(const std::vector<PointF>& points) {
  for (const PointF& p : points)
    if (!InDrawingRange(p)) return false;
  return true;
}

// The further pieces become paths in document coordinates, the first one goes back into
// the cut path's own: a curve cut into anything no file could hold stays whole.
template <class Piece>
bool FurtherPiecesInDrawingRange(const std::vector<Piece>& pieces) {
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (!AllInDrawingRange(pieces[i].m_points.items())) return false;
  return true;
}

// No piece of a filled path stays filled, and every piece shows a line.
template <class States, class P>
void ChangeFillAndLinePropertiesAfterCutting(CPathBaseT<States>& path, std::vector<std::shared_ptr<P>>& newPaths) {
  FillProperties& fill = path.GetFill();
  if (fill.m_type != FillNone) {
    LineProperties& line = path.GetLine();
    if (!line.m_visible) {
      line.m_colour = 0xff000000;
      line.m_visible = true;
      line.m_width = 5;
    }
    fill.m_type = FillNone;
  }
  for (const std::shared_ptr<P>& newPath : newPaths) {
    newPath->SetLine(path.GetLine());
    newPath->SetFill(path.GetFill());
  }
}

// Settles a cut path: its pieces take its fill and line and, when it is selected, the
// selection; they go into the tree after it.
template <class States, class P>
void FinishCutPath(CPathBaseT<States>& path, std::vector<std::shared_ptr<P>>& newPaths, NewPathPairs& pairs) {
  ChangeFillAndLinePropertiesAfterCutting(path, newPaths);
  CNode::IncrementChangeIDDeep(path, true);
  CNode* anchor = &path;
  for (const std::shared_ptr<P>& newPath : newPaths) {
    if (IsSelected(path)) newPath->AddFlags(kNodeSelected);
    pairs.emplace_back(anchor, newPath);
    anchor = newPath.get();
  }
}

std::shared_ptr<CKyvBezierPath> NewKyvBezierPiece(const CPathBase& cut, const BezierPiece& piece) {
  auto path = std::make_shared<CKyvBezierPath>();
  path->SetName(cut.GetName());
  path->AddCurveWithPointTriples(piece.m_points.data(), piece.m_states.data(), piece.m_points.size());
  path->SetLine(cut.GetLine());
  path->SetFill(cut.GetFill());
  return path;
}

template <class Cut>
bool CutKyvBezierPath(CKyvBezierPath& path, const Cut& cut, NewPathPairs& pairs) {
  const CMatrix3x3 ctm = path.GetCTM();
  // Pieces could not be put back into a path whose transform has no inverse.
  const optional<CMatrix3x3> inverse = InverseOf(ctm);
  if (!inverse) return false;
  const optional<float> width = VisibleLineWidth(path);
  std::vector<std::shared_ptr<CKyvBezierPath>> newPaths;
  bool wasCut = false;
  for (BezierPiece& curve : path.GetCurves()) {
    const std::vector<BezierPiece> pieces = cut(curve, ctm, width);
    if (pieces.empty() || !FurtherPiecesInDrawingRange(pieces)) continue;
    std::vector<PointF> first = TransformedPointArrayImpl(pieces[0].m_points.items(), *inverse);
    if (!AllInDrawingRange(first)) continue;
    curve.m_points = std::move(first);
    curve.m_states = pieces[0].m_states.items();
    for (std::size_t i = 1; i < pieces.size(); ++i) newPaths.push_back(NewKyvBezierPiece(path, pieces[i]));
    wasCut = true;
  }
  if (wasCut) FinishCutPath(path, newPaths, pairs);
  return wasCut;
}

// Pieces the conversion cannot take (coordinates beyond the integer lattice) are left
// out, which the caller sees by the count.
std::vector<std::shared_ptr<CCardinalPath>> ConvertKyvBezierPathsToCardinalPaths(
    const std::vector<std::shared_ptr<CKyvBezierPath>>& paths) {
  std::vector<std::shared_ptr<CCardinalPath>> result;
  for (const std::shared_ptr<CKyvBezierPath>& path : paths) {
    std::shared_ptr<CCardinalPath> cardinal = ConvertKyvBezierPathToCardinal(*path);
    if (cardinal->GetCurveCount() != 0 && !cardinal->GetCurves()[0].m_points.empty())
      result.push_back(std::move(cardinal));
  }
  return result;
}

// Cut in the KyvBezier form, the pieces converted back.
template <class Cut>
bool CutCardinalPath(CCardinalPath& path, const Cut& cut, NewPathPairs& pairs) {
  const std::unique_ptr<CKyvBezierPath> bezier = ConvertCardinalToKyvBezierPath(path);
  bezier->SetParent(path.GetParent());
  bezier->SetMatrix(path.GetMatrix());
  bezier->SetLine(path.GetLine());
  bezier->SetFill(path.GetFill());
  if (bezier->GetCurveCount() != path.GetCurveCount()) return false;
  const CMatrix3x3 ctm = bezier->GetCTM();
  const optional<CMatrix3x3> inverse = InverseOf(ctm);
  if (!inverse) return false;
  const optional<float> width = VisibleLineWidth(*bezier);
  std::vector<std::shared_ptr<CCardinalPath>> newPaths;
  bool wasCut = false;
  for (std::size_t i = 0; i < bezier->GetCurveCount(); ++i) {
    const std::vector<BezierPiece> pieces = cut(bezier->GetCurves()[i], ctm, width);
    if (pieces.empty() || !FurtherPiecesInDrawingRange(pieces)) continue;
    const std::vector<PointF> first = TransformedPointArrayImpl(pieces[0].m_points.items(), *inverse);
    if (!AllInDrawingRange(first)) continue;
    CKyvBezierPath single;
    single.AddCurveWithPointTriples(first.data(), pieces[0].m_states.data(), first.size());
    const std::unique_ptr<CCardinalPath> kept = ConvertKyvBezierPathToCardinal(single);
    std::vector<std::shared_ptr<CKyvBezierPath>> further;
    for (std::size_t p = 1; p < pieces.size(); ++p) further.push_back(NewKyvBezierPiece(path, pieces[p]));
    const std::vector<std::shared_ptr<CCardinalPath>> converted = ConvertKyvBezierPathsToCardinalPaths(further);
    // A curve that cannot be cut without losing a piece stays whole.
    if (kept->GetCurveCount() == 0 || converted.size() != further.size()) continue;
    CCurve<StatesCornerNonCorner>& curve = path.GetCurves()[i];
    curve.m_points = kept->GetCurves()[0].m_points.items();
    curve.m_states = kept->GetCurves()[0].m_states.items();
    newPaths.insert(newPaths.end(), converted.begin(), converted.end());
    wasCut = true;
  }
  // The conversion keeps name and matrix; fill, line and selection follow as for any cut.
  if (wasCut) FinishCutPath(path, newPaths, pairs);
  return wasCut;
}

template <class Cut>
bool CutKyvCurvePath(CKyvCurvePath& path, const Cut& cut, NewPathPairs& pairs) {
  const CMatrix3x3 ctm = path.GetCTM();
  const optional<CMatrix3x3> inverse = InverseOf(ctm);
  if (!inverse) return false;
  const float width = path.GetLine().m_visible ? path.GetLine().m_width : 5.0f;
  std::vector<std::shared_ptr<CKyvCurvePath>> newPaths;
  bool wasCut = false;
  for (PointPiece& curve : path.GetCurves()) {
    const std::vector<PointPiece> pieces = cut(curve, ctm, width);
    if (pieces.empty() || !FurtherPiecesInDrawingRange(pieces)) continue;
    std::vector<PointF> first = TransformedPointArrayImpl(pieces[0].m_points.items(), *inverse);
    if (!AllInDrawingRange(first)) continue;
    curve.m_points = std::move(first);
    curve.m_states = pieces[0].m_states.items();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      const PointPiece& piece = pieces[i];
      std::vector<int> kinds(piece.m_states.size());
      for (std::size_t k = 0; k < kinds.size(); ++k)
        kinds[k] = piece.m_states[k] == StatesCornerNonCorner::Corner ? 1 : 0;
      auto newPath = std::make_shared<CKyvCurvePath>();
      newPath->AddCurve(piece.m_points.data(), kinds.data(), piece.m_points.size());
      newPaths.push_back(std::move(newPath));
    }
    wasCut = true;
  }
  if (wasCut) FinishCutPath(path, newPaths, pairs);
  return wasCut;
}

optional<unsigned> IndexAmongKids(const CNode& parent, const CNode* child) {
  unsigned index = 0;
  for (const std::shared_ptr<CNode>& kid : parent.GetKids()) {
    if (kid.get() == child) return index;
    ++index;
  }
  return {};
}

CNode* AddOfKind(const std::shared_ptr<CNode>& path, CNode& root, const std::wstring& name,
                 optional<unsigned> position) {
  if (auto bezier = std::dynamic_pointer_cast<CKyvBezierPath>(path))
    return AddKyvBezierPath(bezier, root, name, position);
  if (auto cardinal = std::dynamic_pointer_cast<CCardinalPath>(path))
    return AddCardinalPath(cardinal, root, name, position);
  if (auto curve = std::dynamic_pointer_cast<CKyvCurvePath>(path)) return AddKyvCurvePath(curve, root, name, position);
  return nullptr;
}

// Each new path goes to the root right after the top-level node holding its anchor, so
// the pieces of a path follow it (or its outermost group) in piece order.
void addNewSplitPathsToRoot(CNode& root, NewPathPairs& pairs) {
  std::map<const CNode*, CNode*> added;
  for (const auto& [anchor, path] : pairs) {
    const std::wstring name = anchor->GetName();
    const auto known = added.find(anchor);
    const CNode* resolved = known != added.end() ? known->second : anchor;
    const CNode* top = resolved;
    while (top->GetParent() != nullptr && top->GetParent() != &root) top = top->GetParent();
    optional<unsigned> position;
    if (top->GetParent() == &root) {
      if (const optional<unsigned> index = IndexAmongKids(root, top)) position = *index + 1;
    }
    if (CNode* node = AddOfKind(path, root, name, position)) added[path.get()] = node;
  }
}

template <class Cut>
bool CutPathsImpl(CNode& root, const Cut& cut) {
  NewPathPairs pairs;
  bool wasCut = false;
  for (CNode& node : NodeRange(root)) {
    if (!node.GetKids().empty()) continue;
    if (auto* bezier = dynamic_cast<CKyvBezierPath*>(&node)) {
      wasCut = CutKyvBezierPath(*bezier, cut, pairs) || wasCut;
    } else if (auto* cardinal = dynamic_cast<CCardinalPath*>(&node)) {
      wasCut = CutCardinalPath(*cardinal, cut, pairs) || wasCut;
    } else if (auto* curve = dynamic_cast<CKyvCurvePath*>(&node)) {
      wasCut = CutKyvCurvePath(*curve, cut, pairs) || wasCut;
    }
  }
  addNewSplitPathsToRoot(root, pairs);
  return wasCut;
}

template <class Cut>
bool RunKnife(IDocument* document, IUndoRedo* undoRedo, void* sender, const Cut& cut) {
  CNode* root = document->RootNode()->GetAsNode();
  if (root == nullptr) return false;
  const std::function<void()> store =
      undoRedo->MakeBackdatedStorePreUndoFn(Localization::LocalizableString{"undo.knife_tool", "Knife Tool"}, true);
  if (!CutPathsImpl(*root, cut)) return false;
  store();
  g_ntfyObjectAppearanceDidChange(document, sender);
  return true;
}

}  // namespace

bool CDocument::Editing_t::CutPathsByPoint(PointF point, float tolerance) {
  return RunKnife(m_document, m_undoRedo, Sender(), PointCut{point, tolerance});
}

bool CDocument::Editing_t::CutPathsByLine(PointF from, PointF to) {
  return RunKnife(m_document, m_undoRedo, Sender(), LineCut{from, to});
}

}  // namespace KyvSoftware::RorodIdev

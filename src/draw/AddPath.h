#pragma once
// Linking nodes, usually new paths, into a tree under a parent so that they keep their
// place on the page.
#include <memory>
#include <string>
#include <vector>

#include "draw/CardinalPath.h"
#include "draw/KyvBezierPath.h"
#include "draw/KyvCurvePath.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

// Re-expresses the child's matrix relative to the parent's current transform, so that the
// child's own GetCTM() is unchanged, inserts it before the child at position (appending
// for no position or one not below the count) and raises the change ids of the parent's
// subtree and ancestors. False, with nothing changed, for an empty child, a child that is
// the parent or one of its ancestors, or a parent transform without a finite inverse (or
// a resulting matrix that is not finite). The child must not already be in a child list.
bool AddPath(std::shared_ptr<CNode> child, CNode& parent, optional<unsigned> position = {});

// The point-list forms make a new path of one sub-path with the default fill and line,
// name it and add it. Null, with nothing changed, for no points, a type list of another
// length (for KyvBezier points also a count that is not a multiple of three) or a failed
// AddPath. Types: 0 a curve point, any other value a corner. The pointer does not own:
// the parent's child list does.
CCardinalPath* AddCardinalPath(const std::vector<CommonTypes::PointI>& points, const std::vector<int>& types,
                               CNode& parent, const std::wstring& name, optional<unsigned> position = {});
CKyvCurvePath* AddKyvCurvePath(const std::vector<CommonTypes::PointI>& points, const std::vector<int>& types,
                               CNode& parent, const std::wstring& name, optional<unsigned> position = {});
CKyvBezierPath* AddKyvBezierPath(const std::vector<CommonTypes::PointF>& points,
                                 const std::vector<StatesBezierPoint>& states, CNode& parent,
                                 const std::wstring& name, optional<unsigned> position = {});

// The copying forms add a clone of path (its fill and line kept) under the new name; the
// source is neither added nor changed. Null for an empty pointer or a failed AddPath.
CCardinalPath* AddCardinalPath(const std::shared_ptr<CCardinalPath>& path, CNode& parent, const std::wstring& name,
                               optional<unsigned> position = {});
CKyvCurvePath* AddKyvCurvePath(const std::shared_ptr<CKyvCurvePath>& path, CNode& parent, const std::wstring& name,
                               optional<unsigned> position = {});
CKyvBezierPath* AddKyvBezierPath(const std::shared_ptr<CKyvBezierPath>& path, CNode& parent,
                                 const std::wstring& name, optional<unsigned> position = {});

// A cardinal path whose control points are fitted to the pixel line (medium precision);
// null when the fit gives no points.
CCardinalPath* AddCardinalPathFromPixelPoints(const std::vector<CommonTypes::PointI>& pixels, CNode& parent,
                                              const std::wstring& name, optional<unsigned> position = {});

}  // namespace KyvSoftware::RorodIdev

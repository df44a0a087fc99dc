#pragma once
// Edits of the drawing tree as a whole: adding newly drawn objects and transforming the
// selected (or else all) paths. Transforms act in document coordinates whatever groups a
// path sits in.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DryRun.h"
#include "document/LocalizableString.h"
#include "draw/Matrix3x3.h"
#include "draw/Node.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::Tools {
class ITools;
}

namespace KyvSoftware::RorodIdev {

struct DrawShape;
struct TextParams;
class CPathBase;

// Not deleted through this interface: the document owns its facet.
class IEditing {
 public:
  // Which end of a path's only curve takes part in a join.
  enum class JoinPos : std::int32_t {
    Start = 0,  // the first point, or first anchor triple
    End = 1,    // the last point, or last anchor triple
  };
  // Connect keeps both ends and joins them by a straight segment; merge (any other value)
  // moves the first end named onto the second, leaving one corner.
  enum class JoinMode : std::int32_t {
    Connect = 0,
    Merge = 1,
  };

  // The creation tools' entry: AddNewNodes of the same arguments.
  virtual void AddNewPathNodes(std::vector<std::shared_ptr<CNode>> nodes, Localization::LocalizableString name) {
    AddNewNodes(std::move(nodes), std::move(name));
  }
  // Appends the nodes to the root in order (keeping their place on the page) as one undo
  // step named name, and makes them, with everything below them, the selection. An empty
  // list only clears the selection; both announce the selection and the objects.
  virtual void AddNewNodes(std::vector<std::shared_ptr<CNode>> nodes, Localization::LocalizableString name) = 0;
  // Pastes a copy of the shape's tree where the shape drew it, every node named name
  // (UTF-8; empty: "Shape " and the shape's id) and every path in the new-object fill and
  // line (those present), as one undo step ("undo.insert.shape", "Insert Shape"). False,
  // with nothing changed, for a shape without a tree. With tools, a creation or editing
  // tool gives way to the default tool.
  virtual bool InsertShape(const DrawShape& shape, Tools::ITools* tools, std::string name) = 0;
  // Pastes the text as a group of glyph outlines centred on the document origin, named
  // after the text without line breaks, spaces and tabs, its paths in the new-object fill
  // and line, as one undo step ("undo.insert.lettering", "Insert Lettering"). False, with
  // nothing changed, when no font could be made.
  virtual bool InsertLettering(const TextParams& params, Tools::ITools* tools) = 0;
  // The knife: splits every KyvBezier, KyvCurve and Cardinal path of the drawing, at any
  // depth and selected or not, where its curves pass within tolerance of point,
  // respectively cross the segment from..to. A cut curve keeps its first piece; each
  // further piece becomes a path of the same kind on the root, after the cut path's
  // top-level node; a cut filled path loses its fill and shows a line. One undo step
  // ("undo.knife_tool", "Knife Tool") and an appearance notice when something was cut.
  virtual bool CutPathsByPoint(CommonTypes::PointF point, float tolerance) = 0;
  virtual bool CutPathsByLine(CommonTypes::PointF from, CommonTypes::PointF to) = 0;
  // Applies m in document space to the selected paths, or to every path when none is
  // selected; groups are never changed themselves. True when a path qualified (dry run) or
  // changed. Without a name the step is ("undo.transform", "Transform").
  virtual bool ApplyTransformToSelectedOrAll(const CMatrix3x3& m, void* sender,
                                             optional<Localization::LocalizableString> name, EDryRun run) = 0;
  // 45 degrees clockwise on screen (y grows downwards) about centre.
  virtual bool Rotate45ToSelectedOrAll(const CommonTypes::PointF& centre) = 0;
  // Lets the current selection tool turn the selection about its own rotation origin;
  // when it does not take the request, turns it about the document origin. False without
  // a selection tool.
  virtual bool Rotate45(Tools::ITools& tools, EDryRun run) = 0;
  // Mirrors about the vertical line x = lineX, respectively the horizontal line y = lineY.
  virtual bool MirrorSideSideToSelectedOrAll(const float& lineX) = 0;
  virtual bool MirrorTopBottomToSelectedOrAll(const float& lineY) = 0;
  // Joins an end of path1's only, open curve to an end of path2's; path2 keeps the
  // joined curve (as a KyvBezier path when either was one) and path1 leaves its group.
  // With path1 == path2 and two different ends the path is closed. KyvCurve and KyvBezier
  // paths only. One undo step ("undo.join", "Join") and an appearance notice when joined;
  // false, with nothing changed, otherwise.
  virtual bool JoinPathAtEnds(CPathBase* path1, JoinPos pos1, CPathBase* path2, JoinPos pos2, JoinMode mode) = 0;

 protected:
  ~IEditing() = default;
};

}  // namespace KyvSoftware::RorodIdev

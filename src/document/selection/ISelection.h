#pragma once
// Selecting the objects of a drawing document and working on the selected ones. The
// selection lives in the nodes' selected flags, so it is part of every undo snapshot and
// every copy of the tree. Selecting an object flags its whole subtree; the point and
// polygon forms act on the top-level object (the child of the root) holding what was hit.
//
// Every operation answers false (or nothing) and changes nothing when the document has no
// tree. A selecting operation that changed any flag calls g_ntfySelectionDidChange once,
// with the document and this facet as sender; the index forms announce nothing.
#include <cstdint>
#include <vector>

#include "document/DryRun.h"
#include "document/LocalizableString.h"
#include "draw/Matrix3x3.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"
#include "fundamentals/Uuid.h"

namespace KyvSoftware::Tools {
class ITools;
}

namespace KyvSoftware::RorodIdev {

// How a hit object changes the selection. Any other value changes nothing.
enum class ESelectMethodEx : std::int32_t {
  Replace = 0,   // the hit object becomes the whole selection
  Add = 1,       // the hit object is selected too
  Subtract = 2,  // the hit object is deselected
  Toggle = 3,    // selected when the hit path was not, else deselected
};

// The same four values, for selecting by polygon.
enum class ESelectMethod : std::int32_t {
  Replace = 0,
  Add = 1,
  Subtract = 2,
  Toggle = 3,
};

// Not deleted through this interface: the document owns its facet. Slots in this order.
class ISelection {
 public:
  virtual ~ISelection() = default;

  // Moves every selected path so that its place on the page becomes matrix x its old one.
  virtual void ApplyTransform(const CMatrix3x3& matrix, bool storeUndo, void* sender,
                              Localization::LocalizableString undoName) = 0;

  // The front-most path within tolerance of the point (document units) is the hit. With
  // beneath (not with Toggle), Replace walks from the front-most path under the point to
  // the ones behind it, one per call, and wraps round; Add takes the front-most unselected
  // one and Subtract the front-most selected one. Replace on an empty spot clears the
  // selection. True when a flag changed.
  virtual bool SelectByPoint(CommonTypes::PointF point, ESelectMethodEx method, float tolerance, bool beneath) = 0;
  // Every path lying wholly inside the polygon is a hit, taken front to back, each hit
  // seeing the flags the previous one left; Replace with no hit clears the selection.
  virtual bool SelectByPolygon(const CommonTypes::PointF* points, unsigned long count, ESelectMethod method) = 0;
  // The front-most path under the point becomes the only selected node, without its
  // groups; an empty spot keeps the selection and answers false.
  virtual bool SelectByPointForEditTools(CommonTypes::PointF point, float tolerance) = 0;
  // Every node below the root. With tools, a tool that does not select gives way to the
  // default tool, whether or not anything changed. A dry run only answers whether a node
  // would change.
  virtual bool SelectAll(Tools::ITools* tools, EDryRun run) = 0;
  virtual bool SelectNone(Tools::ITools* tools, EDryRun run) = 0;
  // Exactly the paths numbered (0-based, document order, paths only) in indices, in any
  // order and with repeats, become selected; groups and the root end deselected. No
  // announcement: the caller makes it.
  virtual bool SelectByPathIndices(const std::vector<unsigned>& indices) = 0;
  // The same over every node but the root, groups included, each numbered in document
  // order; the root is left alone. No announcement.
  virtual bool SelectByIndices(const std::vector<unsigned>& indices) = 0;
  // Selects the listed nodes with their subtrees and deselects the subtrees of unlisted
  // selected nodes, in document order, a handled subtree being skipped whole: a listed
  // node inside a selected, unlisted group ends deselected. Raises the root's change id
  // in any case.
  virtual bool SelectNodes(const std::vector<UUID>& uuids) = 0;
  // SelectNodes of the node and every node below it; false, with nothing changed, for the
  // root's UUID or one that no node has.
  virtual bool SelectNode(const UUID& uuid) = 0;
  // The numbers of the selected paths (0-based, document order, paths only), ascending.
  virtual std::vector<unsigned long> GetSelectedPathIndices() const = 0;

  virtual bool ConvertToCardinalPath(EDryRun run) = 0;
  virtual bool ConvertToKyvCurve(EDryRun run) = 0;
  virtual bool ConvertToKyvBezier(EDryRun run) = 0;
  virtual bool CombinePaths(EDryRun run) = 0;
  virtual bool UncombinePaths(EDryRun run) = 0;
  // Puts the selected objects on the clipboard as one drawing document, each where it
  // lies on the page; false when no selected object holds a path or the clipboard refused
  // them. Changes nothing in the document.
  virtual bool Copy(EDryRun run) = 0;
  virtual bool Cut(EDryRun run) = 0;
  virtual bool Duplicate(EDryRun run, Tools::ITools* tools) = 0;
  virtual bool Delete(EDryRun run) = 0;
  // Inserts the drawing on the clipboard as PasteFromRoot does, under ("undo.paste",
  // "Paste Object(s)"). A dry run answers whether the clipboard holds anything of ours,
  // without reading it; clipboard bytes that are no drawing paste nothing and answer false.
  virtual bool Paste(EDryRun run, Tools::ITools* tools) = 0;
  virtual bool Group(EDryRun run) = 0;
  virtual bool Ungroup(EDryRun run) = 0;
  virtual bool UngroupAll(EDryRun run) = 0;
  virtual std::uint64_t HowManyTopMostSelected(optional<unsigned long> limit) = 0;
  virtual bool MoveToBack(EDryRun run) = 0;
  virtual bool MoveBackwards(EDryRun run) = 0;
  virtual bool MoveForwards(EDryRun run) = 0;
  virtual bool MoveToFront(EDryRun run) = 0;
  virtual bool CenterInCanvas(EDryRun run) = 0;
  virtual bool AlignLeft(EDryRun run) = 0;
  virtual bool AlignCenter(EDryRun run) = 0;
  virtual bool AlignRight(EDryRun run) = 0;
  virtual bool DistributeHorizontally(EDryRun run) = 0;
  virtual bool AlignTop(EDryRun run) = 0;
  virtual bool AlignMiddle(EDryRun run) = 0;
  virtual bool AlignBottom(EDryRun run) = 0;
  virtual bool DistributeVertically(EDryRun run) = 0;
};

}  // namespace KyvSoftware::RorodIdev

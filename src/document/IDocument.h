#pragma once
// The drawing document behind one window: one drawing tree and the facets that edit it,
// one object per concern, each reached through an accessor. Everything that changes a
// document goes through a facet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/InsertFromFiles.h"
#include "draw/Root.h"

namespace KyvSoftware::RorodIdev {

class IUndoRedo;
class IMultiply;
class IRootNode;
class IBitmap;
class IProperties;
class ISelection;
class IEditing;
class IPath;
class IFillLineProperties;
class PathBoundsCache;

// Accessors answer non-owning pointers that stay the same for the document's life; the
// const and non-const forms answer the same object.
class IDocument {
 public:
  virtual ~IDocument() = default;
  virtual IUndoRedo* UndoRedo() = 0;
  virtual const IUndoRedo* UndoRedo() const = 0;
  virtual IMultiply* Multiply() = 0;
  virtual const IMultiply* Multiply() const = 0;
  // The tree itself; callers reach it only this way.
  virtual IRootNode* RootNode() = 0;
  virtual const IRootNode* RootNode() const = 0;
  virtual IBitmap* Bitmap() = 0;
  virtual const IBitmap* Bitmap() const = 0;
  virtual IProperties* Properties() = 0;
  virtual const IProperties* Properties() const = 0;
  virtual ISelection* Selection() = 0;
  virtual IEditing* Editing() = 0;
  virtual IPath* Path() = 0;
  virtual IFillLineProperties* FillLineProperties() = 0;
  // The boxes of the tree's paths as GetBoundBox gives them, kept for all who ask on the
  // window's thread (the selection frame, the insert's checks): null when the document
  // keeps none.
  virtual PathBoundsCache* PathBounds() { return nullptr; }
};

// The tree may be replaced at any time (opening a file, undo, redo): never keep the root
// pointer across operations, ask again.
class IRootNode {
 public:
  virtual ~IRootNode() = default;
  virtual CRoot* Get() = 0;
  virtual CNode* GetAsNode() = 0;
  virtual const CRoot* Get() const = 0;
  virtual const CNode* GetAsNode() const = 0;
  // The tree becomes the drawing and the previous one is destroyed; a null tree is
  // refused. No undo step, no notice: the caller announces what its operation needs.
  virtual void Set(std::unique_ptr<CRoot> root) = 0;
  // The same for a node that is a CRoot; any other node is refused (the tree stays).
  virtual void Set(std::unique_ptr<CNode> root) = 0;
  virtual operator CRoot&() = 0;
  virtual operator const CRoot&() const = 0;
  // A deep copy of the tree keeping UUIDs, flags and change ids.
  virtual std::unique_ptr<CRoot> CloneAndFinalise() const = 0;
  // The same copy, to be read only, on any thread (written to a file, say): the children
  // that are as the undo history last copied them share those copies, which nothing
  // changes; the selected flag of such a child itself may be the one it had then, which
  // no file keeps. The children hang in the copied root without a link up to it.
  virtual std::shared_ptr<const CRoot> CopyForReading() = 0;
  // The same copy in two halves: the children are taken at once, the tree holding them is
  // made by the answer, on any thread, at most once. For a caller that reads it elsewhere:
  // the list of thousands of children is made there.
  virtual std::function<std::shared_ptr<const CRoot>()> CopyForReadingLater() = 0;
  // A step function inserting the files one per call, chosen by the ending of the path
  // (".svg", ".7kt", ".7ktx", ".fyx", ".lxff", any case). Nothing is read before the
  // first call. The document must outlive the function.
  virtual InsertFromVectorFilesStep InsertFromVectorFiles(const std::vector<std::wstring>& paths,
                                                          const InsertFromFileParams& params) = 0;
};

// A new document: empty root, no history, no background picture, no multiply mode,
// default properties (size 1000 x 1000).
std::unique_ptr<IDocument> MakeDocument();

}  // namespace KyvSoftware::RorodIdev

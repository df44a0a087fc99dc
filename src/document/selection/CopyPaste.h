#pragma once
// Taking the selected objects out of a drawing as a detached tree, and putting a detached
// tree into a drawing: the one insertion of pasting, duplicating and inserting shapes and
// lettering.
#include <memory>

#include "document/LocalizableString.h"
#include "draw/Root.h"

namespace KyvSoftware::Tools {
class ITools;
}

namespace KyvSoftware::RorodIdev {

class IDocument;

// A new root holding a deep copy of each top-most selected node (selected, without a
// selected ancestor) in document order, each carrying its place on the page as its own
// transform. Null when no copy holds a path.
std::unique_ptr<CRoot> GetRootForCopy(const CNode& root);
// Whether GetRootForCopy(root) would answer a root, without copying anything.
bool HasSelectionToCopy(const CNode& root);
// Whether the copy of a top-most selected node counts: a finite place on the page and a
// path in its subtree.
bool CopiesAPath(const CNode& node);

// Inserts root's only child, or all its children wrapped in a new group named "Pasted",
// at the top level of the drawing directly in front of the top-level object holding the
// last selected node (in front of everything without a selection), keeping its place on
// the page. Every inserted node gets a new UUID and the document's current multiply
// settings. One undo step under name; the inserted object becomes the only selection;
// announced as objects and selection changed; with tools, a creation or editing tool gives
// way to the default tool. False, with nothing changed, without a document, a drawing
// root, or a root to insert with children, and when the drawing root's transform cannot
// be inverted.
bool PasteFromRoot(IDocument* document, Tools::ITools* tools, std::unique_ptr<CRoot> root,
                   const Localization::LocalizableString& name);

}  // namespace KyvSoftware::RorodIdev

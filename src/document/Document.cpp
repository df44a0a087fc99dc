#include "document/Document.h"

#include <utility>

#include "document/BitmapFacet.h"
#include "document/DrawObjectCreateSettings.h"
#include "document/EditingFacet.h"
#include "document/FillLinePropertiesFacet.h"
#include "document/MultiplyFacet.h"
#include "document/PathFacet.h"
#include "document/PropertiesFacet.h"
#include "document/UndoRedoFacet.h"
#include "document/selection/SelectionFacet.h"
#include "draw/PathBoundsCache.h"

namespace KyvSoftware::RorodIdev {

CDocument::CDocument()
    : m_root(std::make_unique<CRoot>()),
      m_undoRedo(std::make_shared<UndoRedo_t>()),
      m_bitmap(std::make_shared<Bitmap_t>()),
      m_properties(std::make_shared<Properties_t>()),
      m_multiply(std::make_shared<Multiply_t>()),
      m_selection(std::make_shared<Selection_t>()),
      m_editing(std::make_shared<Editing_t>()),
      m_fillLineProperties(std::make_shared<FillLineProperties_t>()),
      m_path(std::make_shared<Path_t>()),
      m_pathBounds(std::make_unique<PathBoundsCache>()) {
  m_undoRedo->Attach(m_bitmap.get(), this, &m_root);
  m_bitmap->Attach(this);
  m_properties->Attach(this);
  m_multiply->Attach(m_undoRedo.get(), this);
  m_selection->SetDocument(this);
  m_editing->Attach(this, m_undoRedo.get());
  m_fillLineProperties->Attach(this);
  m_path->Attach(this, m_undoRedo.get());
}

// The document's new-object settings first, so that no later document at this address
// finds them; then the facets, in the reverse order of creation, so the history and its
// snapshots go last among them; then the tree.
CDocument::~CDocument() {
  ClearDrawObjectCreateSettingsForDocument(this);
  m_path.reset();
  m_fillLineProperties.reset();
  m_editing.reset();
  m_selection.reset();
  m_multiply.reset();
  m_properties.reset();
  m_bitmap.reset();
  m_undoRedo.reset();
  m_root.reset();
}

IUndoRedo* CDocument::UndoRedo() { return m_undoRedo.get(); }
const IUndoRedo* CDocument::UndoRedo() const { return m_undoRedo.get(); }
IMultiply* CDocument::Multiply() { return m_multiply.get(); }
const IMultiply* CDocument::Multiply() const { return m_multiply.get(); }
IBitmap* CDocument::Bitmap() { return m_bitmap.get(); }
const IBitmap* CDocument::Bitmap() const { return m_bitmap.get(); }
IProperties* CDocument::Properties() { return m_properties.get(); }
const IProperties* CDocument::Properties() const { return m_properties.get(); }
ISelection* CDocument::Selection() { return m_selection.get(); }
IEditing* CDocument::Editing() { return m_editing.get(); }
IPath* CDocument::Path() { return m_path.get(); }
IFillLineProperties* CDocument::FillLineProperties() { return m_fillLineProperties.get(); }

// Every operation dereferences the root, so a null one would leave a document that
// crashes on the next use.
void CDocument::Set(std::unique_ptr<CRoot> root) {
  if (root) m_root = std::move(root);
}

void CDocument::Set(std::unique_ptr<CNode> root) {
  auto* asRoot = dynamic_cast<CRoot*>(root.get());
  if (asRoot == nullptr) return;
  root.release();
  Set(std::unique_ptr<CRoot>(asRoot));
}

std::unique_ptr<CRoot> CDocument::CloneAndFinalise() const {
  std::unique_ptr<CNode> copy = m_root->Clone();
  auto* asRoot = dynamic_cast<CRoot*>(copy.get());
  if (asRoot == nullptr) return nullptr;
  copy.release();
  return std::unique_ptr<CRoot>(asRoot);
}

std::shared_ptr<const CRoot> CDocument::CopyForReading() { return CopyForReadingLater()(); }

std::function<std::shared_ptr<const CRoot>()> CDocument::CopyForReadingLater() {
  // Only the capture's blocks are taken here; the list of thousands of children is made
  // where the root is.
  return [root = std::shared_ptr<CRoot>(m_root->CopyWithoutKids()),
          blocks = m_undoRedo->CopiesOfChildren()]() mutable -> std::shared_ptr<const CRoot> {
    CNode::Kids& kids = root->GetKids();
    for (const auto& block : blocks)
      for (const UndoRedo_t::Captured& child : *block) kids.push_back(child.copy);
    blocks.clear();
    return std::move(root);
  };
}

std::unique_ptr<IDocument> MakeDocument() { return std::make_unique<CDocument>(); }

}  // namespace KyvSoftware::RorodIdev

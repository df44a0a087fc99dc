#pragma once
// The only drawing document. It owns the tree and one object per facet; the facets keep
// non-owning pointers back into the document, handed over as the last step of its
// construction.
#include <memory>

#include "document/IDocument.h"

namespace KyvSoftware::RorodIdev {

class CDocument final : public IDocument, public IRootNode {
 public:
  class UndoRedo_t;
  class Bitmap_t;
  class Properties_t;
  class Multiply_t;
  class Selection_t;
  class Editing_t;
  class FillLineProperties_t;
  class Path_t;

  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  IUndoRedo* UndoRedo() override;
  const IUndoRedo* UndoRedo() const override;
  IMultiply* Multiply() override;
  const IMultiply* Multiply() const override;
  IRootNode* RootNode() override { return this; }
  const IRootNode* RootNode() const override { return this; }
  IBitmap* Bitmap() override;
  const IBitmap* Bitmap() const override;
  IProperties* Properties() override;
  const IProperties* Properties() const override;
  ISelection* Selection() override;
  IEditing* Editing() override;
  IPath* Path() override;
  IFillLineProperties* FillLineProperties() override;
  PathBoundsCache* PathBounds() override { return m_pathBounds.get(); }

  CRoot* Get() override { return m_root.get(); }
  CNode* GetAsNode() override { return m_root.get(); }
  const CRoot* Get() const override { return m_root.get(); }
  const CNode* GetAsNode() const override { return m_root.get(); }
  void Set(std::unique_ptr<CRoot> root) override;
  void Set(std::unique_ptr<CNode> root) override;
  operator CRoot&() override { return *m_root; }
  operator const CRoot&() const override { return *m_root; }
  std::unique_ptr<CRoot> CloneAndFinalise() const override;
  std::shared_ptr<const CRoot> CopyForReading() override;
  std::function<std::shared_ptr<const CRoot>()> CopyForReadingLater() override;
  InsertFromVectorFilesStep InsertFromVectorFiles(const std::vector<std::wstring>& paths,
                                                  const InsertFromFileParams& params) override;

  // One file each, inserted as one group and one undo step; the error when it was not.
  optional<EInsertFromFileError> InsertFromSVG(const wchar_t* path, const InsertFromFileParams& params);
  optional<EInsertFromFileError> InsertFromLXFF(const wchar_t* path, const InsertFromFileParams& params);
  optional<EInsertFromFileError> InsertFrom7KT(const wchar_t* path, const InsertFromFileParams& params);

 private:
  // Never null. The undo facet holds the holder's address, so it sees every new root.
  std::unique_ptr<CRoot> m_root;
  // In the order of creation; released in the reverse order, the undo history last.
  std::shared_ptr<UndoRedo_t> m_undoRedo;
  std::shared_ptr<Bitmap_t> m_bitmap;
  std::shared_ptr<Properties_t> m_properties;
  std::shared_ptr<Multiply_t> m_multiply;
  std::shared_ptr<Selection_t> m_selection;
  std::shared_ptr<Editing_t> m_editing;
  std::shared_ptr<FillLineProperties_t> m_fillLineProperties;
  std::shared_ptr<Path_t> m_path;
  std::unique_ptr<PathBoundsCache> m_pathBounds;
};

}  // namespace KyvSoftware::RorodIdev

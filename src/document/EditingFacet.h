/*
 * Declares the document's editing part, whose operations add, cut, join and transform paths. The
 * mirror calls and Rotate45ToSelectedOrAll build a matrix and pass it to
 * ApplyTransformToSelectedOrAll, which puts the undo step and the notice around the actual change
 * of the paths. Attach must come before any of these, because both pointers start null.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/Document.h"
#include "document/IEditing.h"

namespace KyvSoftware::RorodIdev {

class IUndoRedo;

class CDocument::Editing_t final : public IEditing {
 public:
  Editing_t() = default;
  void Attach(IDocument* document, IUndoRedo* undoRedo) {
    m_document = document;
    m_undoRedo = undoRedo;
  }

  void AddNewNodes(std::vector<std::shared_ptr<CNode>> nodes, Localization::LocalizableString name) override;
  bool InsertShape(const DrawShape& shape, Tools::ITools* tools, std::string name) override;
  bool InsertLettering(const TextParams& params, Tools::ITools* tools) override;
  bool CutPathsByPoint(CommonTypes::PointF point, float tolerance) override;
  bool CutPathsByLine(CommonTypes::PointF from, CommonTypes::PointF to) override;
  bool ApplyTransformToSelectedOrAll(const CMatrix3x3& m, void* sender, optional<Localization::LocalizableString> name,
                                     EDryRun run) override;
  bool Rotate45ToSelectedOrAll(const CommonTypes::PointF& centre, EDryRun run);
  bool Rotate45ToSelectedOrAll(const CommonTypes::PointF& centre) override;
  bool Rotate45(Tools::ITools& tools, EDryRun run) override;
  bool MirrorSideSideToSelectedOrAll(const float& lineX) override;
  bool MirrorTopBottomToSelectedOrAll(const float& lineY) override;
  bool JoinPathAtEnds(CPathBase* path1, JoinPos pos1, CPathBase* path2, JoinPos pos2, JoinMode mode) override;

 private:
  // Changes the paths, without undo step or notice.
  bool ApplyTransformImplToSelectedOrAllImpl(const CMatrix3x3& m, EDryRun run);
  // A void pointer keeps no type, so the address is fixed as that of the IEditing base. An
  // observer has to compare it with an IEditing pointer turned into void.
  void* Sender() { return static_cast<IEditing*>(this); }

  IDocument* m_document = nullptr;
  IUndoRedo* m_undoRedo = nullptr;
};

}  // namespace KyvSoftware::RorodIdev

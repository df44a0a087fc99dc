/*
 * Declares the document's facet for editing paths, reached through IPath. The public conversions
 * choose a state and an undo label and pass through two private methods, which hold the shared
 * sequence of capture, change, store and notify.
 */
#pragma once
#include "document/Document.h"
#include "document/IPath.h"

namespace KyvSoftware::RorodIdev {

class IUndoRedo;

class CDocument::Path_t final : public IPath {
 public:
  Path_t() = default;
  // Has to be called before the other methods are used: they follow both pointers without testing
  // for null.
  void Attach(IDocument* document, IUndoRedo* undoRedo) {
    m_document = document;
    m_undoRedo = undoRedo;
  }
  IDocument* GetDocument() const { return m_document; }
  IUndoRedo* GetUndoRedo() const { return m_undoRedo; }

  optional<EditPath> GetEditPath() override;
  bool ChangeNameOfNode(const UUID& uuid, const std::wstring& name) override;
  optional<PointAddress> FindPointOnKyvCurve(CommonTypes::PointF point, float tolerance) override;
  bool DeletePointOnEditPath(std::uint32_t curveIndex, std::uint32_t pointIndex, bool testOnly, void* sender) override;
  optional<PointAddress> CanConvertBezierPoint(CommonTypes::PointF point, float tolerance) override;
  bool ConvertKyvCurvePointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) override;
  bool ConvertKyvCurvePointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) override;
  bool ConvertKyvBezierPointToCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) override;
  bool ConvertKyvBezierPointToNonCorner(std::uint32_t curveIndex, std::uint32_t pointIndex) override;
  bool ConvertBezierPoint(CommonTypes::PointF point, float tolerance, EConvertBezierPointType kind) override;
  bool DeleteSubpathOnPath(CPathBase& path, std::uint32_t curveIndex, Localization::LocalizableString name,
                           void* sender) override;

 private:
  bool ConvertKyvCurvePoint(std::uint32_t curveIndex, std::uint32_t pointIndex, StatesCornerNonCorner state,
                            const Localization::LocalizableString& name);
  bool ConvertKyvBezierPoint(std::uint32_t curveIndex, std::uint32_t pointIndex, EConvertBezierPointType kind,
                             const Localization::LocalizableString& name);
  // The sender named in notices for edits that take no sender argument. The cast fixes it as the
  // address of the IPath part, so a listener has to compare it with an IPath pointer.
  void* Sender() { return static_cast<IPath*>(this); }

  // Both pointers are borrowed; the facet frees neither, so they must outlive its use.
  IDocument* m_document = nullptr;
  IUndoRedo* m_undoRedo = nullptr;
};

}  // namespace KyvSoftware::RorodIdev

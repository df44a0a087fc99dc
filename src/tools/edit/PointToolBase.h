#pragma once
// What the edit, insert, delete and convert point tools have in common: their facets,
// their layers (50 feedback, -10 preparation, 1000000 clean-up), the point-editing helper
// they own, the shared draw parameters, and the observer that redraws the view when the
// tool's own document changes its content or selection while the tool is in use.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "document/IDocument.h"
#include "document/canvas/Tool.h"
#include "tools/PassiveDrawTools.h"
#include "tools/ToolDelegatePD.h"
#include "tools/edit/EditPointHelper.h"

namespace KyvSoftware::RorodIdev {

class PointToolBase : public Tools::ITool,
                      public Tools::IActionTool,
                      public Tools::IDrawTool,
                      public Tools::IMouseTool,
                      public IEditPointHelperDelegate {
 public:
  explicit PointToolBase(std::shared_ptr<DrawGraphicsParameters> parameters);
  PointToolBase(const PointToolBase&) = delete;
  PointToolBase& operator=(const PointToolBase&) = delete;
  ~PointToolBase() override;

  Tools::IDrawTool* GetDrawTool() override { return this; }
  Tools::IMouseTool* GetMouseTool() override { return this; }
  Tools::IActionTool* GetActionTool() override { return this; }

  int EditObjectType(CEditPointHelper*) const override { return 0; }
  Tools::IToolDelegate* GetToolDelegate(CEditPointHelper*) override { return delegate; }
  IToolDelegatePD* GetToolDelegatePD(CEditPointHelper*) override { return dynamic_cast<IToolDelegatePD*>(delegate); }

  std::pair<const Tools::EDrawLayer*, std::size_t> GetDrawLayers() const override;
  void OnCaptureChanged() override {}
  void OnSetActive() override { m_active = true; }
  void OnKillActive() override { m_active = false; }

 protected:
  // Null without a drawing-document delegate or without a document.
  IDocument* Document();
  float Pixels(float n) { return Tools::ToolViewPixels(*delegate, n); }
  // The path under p within 5 view pixels becomes the only selected object.
  void ClickSelection(Tools::PointF p);
  // The observer of document changes; removed by the destructor.
  void SetupNotifications();

  CEditPointHelper m_helper;
  std::shared_ptr<DrawGraphicsParameters> m_drawParameters;

 private:
  std::function<void()> m_unsubscribe;
  // Between OnSetActive and OnKillActive: the only time the tool draws anything.
  bool m_active = false;
};

}  // namespace KyvSoftware::RorodIdev

/*
 * Implements what the point tools share, and three tools that insert, delete or convert a path
 * point with one click. Each tool runs the same lookup in OnSetCursor and in OnLButtonDown, so the
 * cursor foretells what a click would do. Changes to the document come back through the observer
 * that SetupNotifications registers, which invalidates the view while the tool is active. The draw
 * parameters are shared with other holders, so OnDraw sets their mode on one layer and clears it
 * on another.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/DocumentNotifications.h"
#include "document/IPath.h"
#include "tools/edit/EditTools.h"
#include "tools/edit/PointToolBase.h"

namespace KyvSoftware::RorodIdev {

// The helper gets a reference to an object still under construction: the derived tool does not
// exist yet at this point, so its overrides cannot be reached from here.
PointToolBase::PointToolBase(std::shared_ptr<DrawGraphicsParameters> parameters)
    : m_helper(*this), m_drawParameters(std::move(parameters)) {}

// The observer holds this object's address and must be gone before the object is. The function is
// empty when SetupNotifications was not called.
PointToolBase::~PointToolBase() {
  if (m_unsubscribe) m_unsubscribe();
}

std::pair<const Tools::EDrawLayer*, std::size_t> PointToolBase::GetDrawLayers() const {
  static const Tools::EDrawLayer layers[] = {50, -10, 1000000};
  return {layers, 3};
}

IDocument* PointToolBase::Document() {
  IToolDelegatePD* pd = dynamic_cast<IToolDelegatePD*>(delegate);
  return pd != nullptr ? pd->GetDocument() : nullptr;
}

void PointToolBase::ClickSelection(Tools::PointF p) {
  if (delegate == nullptr) return;
  if (m_helper.ChangeEditObjectByPointClick(p, Pixels(5))) delegate->InvalidateView({});
}

// Call it once per object. A second call would overwrite m_unsubscribe, and the first observer
// would stay registered after the tool is destroyed.
void PointToolBase::SetupNotifications() {
  std::vector<std::function<void()>> removers;
  const std::uint32_t token =
      g_ntfyDocumentDidChange.AddObserver([this](IDocument* document, const DocumentChangeFlags& flags, void*) {
        // Either flag is enough to go on; a notice with neither is ignored.
        if (!flags.Contains(EDocumentChangeFlag::Objects) && !flags.Contains(EDocumentChangeFlag::Selection)) return;
        // A tool out of use shows nothing that the change could make stale; the document
        // and the selection redraw what they changed.
        if (!m_active) return;
        // The notice is global and can concern another document, so it is compared with the tool's
        // own. The null test keeps a notice without a document from matching a tool without one.
        auto* pd = dynamic_cast<IToolDelegatePD*>(delegate);
        if (pd != nullptr && document != nullptr && document == pd->GetDocument()) pd->InvalidateView({});
      });
  removers.push_back([token] { g_ntfyDocumentDidChange.RemoveObserver(token); });
  m_unsubscribe = [removers = std::move(removers)] {
    for (auto it = removers.rbegin(); it != removers.rend(); ++it) (*it)();
  };
}

namespace {

using Tools::ModifierFlags;
using Tools::PointF;

// In view pixels; Find converts it at each lookup, so the reach on screen stays the same at any
// zoom.
constexpr float kFindPixels = 5.5f;

// Insert, delete and convert: the edit path drawn over the drawing, which leaves it out.
class OneClickPointTool : public PointToolBase {
 public:
  using PointToolBase::PointToolBase;

  void OnDraw(Tools::IDrawContext& context, const Tools::DrawParams& params) override {
    switch (params.layer) {
      case -10:
        // The mode is in force only from this layer until layer 1000000 resets it. A drawing pass
        // that left out the last layer would leave it set for the other holders of the parameters.
        if (m_drawParameters) m_drawParameters->mode = 1;
        break;
      case 50:
        if (delegate == nullptr) return;
        m_helper.DrawEditObject(context);
        m_helper.DrawOutlineAndHandlesOfEditObject(context);
        break;
      case 1000000:
        if (m_drawParameters) m_drawParameters->mode.reset();
        break;
      default:
        break;
    }
  }

 protected:
  void SetCursor(const std::string& name) {
    if (delegate != nullptr) delegate->SetCursorPermanent(name);
  }
};

class InsertPointTool final : public OneClickPointTool {
 public:
  explicit InsertPointTool(std::shared_ptr<DrawGraphicsParameters> parameters)
      : OneClickPointTool(std::move(parameters)) {
    SetupNotifications();
  }

  bool OnSetCursor(const ModifierFlags& flags, PointF p) override {
    // Only the presence of an action is tested here; hovering does not run it.
    SetCursor(m_helper.FunctionToInsertPoint(flags, p) ? "insert_point" : "default_one");
    return true;
  }

  bool OnLButtonDown(const ModifierFlags& flags, PointF p) override {
    // Document alone would give null without a delegate; the explicit test makes plain that the
    // InvalidateView call at the end has one.
    IDocument* document = delegate != nullptr ? Document() : nullptr;
    if (document == nullptr) return true;
    const optional<CEditPointHelper::Action> insert = m_helper.FunctionToInsertPoint(flags, p);
    if (!insert) return true;
    // Stored after the lookup, so a click that finds nothing adds no undo step, and before the
    // action, so the step precedes the change it has to undo.
    StoreToolUndoStep(*document, {"undo.insert_point", "Insert Point"});
    (*insert)();
    g_ntfyObjectAppearanceDidChange(document, this);
    delegate->InvalidateView({});
    return true;
  }
};

class DeletePointTool final : public OneClickPointTool {
 public:
  explicit DeletePointTool(std::shared_ptr<DrawGraphicsParameters> parameters)
      : OneClickPointTool(std::move(parameters)) {
    SetupNotifications();
  }

  bool OnSetCursor(const ModifierFlags&, PointF p) override {
    SetCursor(m_helper.FunctionToDeletePoint(p) ? "delete_point" : "default_one");
    return true;
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    // Deleting goes before selecting: only a click that finds no point to delete can change which
    // path is edited.
    if (const optional<CEditPointHelper::Action> remove = m_helper.FunctionToDeletePoint(p)) {
      (*remove)();
      if (delegate != nullptr) delegate->InvalidateView({});
      return true;
    }
    ClickSelection(p);
    return true;
  }
};

class ConvertPointTool final : public OneClickPointTool {
 public:
  // 0 to a corner, 1 to a curve point.
  ConvertPointTool(std::shared_ptr<DrawGraphicsParameters> parameters, std::uint8_t mode)
      : OneClickPointTool(std::move(parameters)), m_mode(mode) {
    SetupNotifications();
  }

  bool OnSetCursor(const ModifierFlags&, PointF p) override {
    SetCursor(Find(p) ? (m_mode == 0 ? "handle_corner" : "handle_curve") : "default_one");
    return true;
  }

  bool OnLButtonDown(const ModifierFlags&, PointF p) override {
    // A found address implies a delegate and a document, because Find returns empty without
    // either; that is why Document() is dereferenced below without a test.
    const optional<Found> found = Find(p);
    if (!found) {
      ClickSelection(p);
      return true;
    }
    // The view is redrawn by the tool's observer of the document's notice.
    IPath& path = *Document()->Path();
    const auto [subPath, point] = found->address;
    // The kind of point and the mode select one of four calls: a Bezier point in mode 0 goes to
    // ConvertKyvBezierPointToCorner, a curve point in mode 1 to ConvertKyvCurvePointToNonCorner.
    if (found->bezier && m_mode == 0)
      path.ConvertKyvBezierPointToCorner(subPath, point);
    else if (found->bezier)
      path.ConvertKyvBezierPointToNonCorner(subPath, point);
    else if (m_mode == 0)
      path.ConvertKyvCurvePointToCorner(subPath, point);
    else
      path.ConvertKyvCurvePointToNonCorner(subPath, point);
    return true;
  }

 private:
  // The address comes from one of two searches, and bezier records which, so that OnLButtonDown
  // passes it to the matching family of conversions.
  struct Found {
    IPath::PointAddress address;
    bool bezier;
  };

  // KyvBezier paths offer their anchors only.
  optional<Found> Find(PointF p) {
    if (delegate == nullptr) return {};
    IDocument* document = Document();
    if (document == nullptr) return {};
    const optional<CEditPointHelper::EditObject> edit = m_helper.GetEditPath();
    if (!edit) return {};
    const float tolerance = Pixels(kFindPixels);
    // A path with a corner curve is searched by that curve alone; a miss there ends the lookup and
    // does not fall through to the Bezier test.
    if (edit->cornerCurve != nullptr) {
      if (const optional<IPath::PointAddress> address = document->Path()->FindPointOnKyvCurve(p, tolerance))
        return Found{*address, false};
      return {};
    }
    if (const optional<IPath::PointAddress> address = document->Path()->CanConvertBezierPoint(p, tolerance))
      return Found{*address, true};
    return {};
  }

  // 0 or 1, set by the factory functions below and fixed for the tool's life.
  std::uint8_t m_mode;
};

}  // namespace

std::unique_ptr<Tools::ITool> MakeInsertPointTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<InsertPointTool>(std::move(parameters));
}

std::unique_ptr<Tools::ITool> MakeDeletePointTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<DeletePointTool>(std::move(parameters));
}

std::unique_ptr<Tools::ITool> MakeConvertPointToCornerTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<ConvertPointTool>(std::move(parameters), 0);
}

std::unique_ptr<Tools::ITool> MakeConvertPointToCurveTool(std::shared_ptr<DrawGraphicsParameters> parameters) {
  return std::make_unique<ConvertPointTool>(std::move(parameters), 1);
}

}  // namespace KyvSoftware::RorodIdev

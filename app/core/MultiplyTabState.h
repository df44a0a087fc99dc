#pragma once
// The Multiply tab without its widgets: the repeat parameters (copies around a circle,
// tiles in a row, a column or a grid), kept in the user defaults under "mt_" keys, and the
// live preview of the window's drawing that Apply starts, every change then replaces,
// Finish makes real and Cancel drops. The controls bind to the keys below; an edit made
// through a key stores the value and then acts as the control's action
// (multiplyOptionsDidChange). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/ActionRouter.h"
#include "core/Binding.h"
#include "core/UserDefaults.h"
#include "draw/Multiply.h"
#include "fundamentals/NotificationCentre.h"

namespace KyvSoftware::RorodIdev {
class IDocument;
}

class MultiplyTabState : public Runtime::KeyedAccessors {
 public:
  using IDocument = KyvSoftware::RorodIdev::IDocument;
  using Multiply = KyvSoftware::RorodIdev::Multiply;

  static constexpr const char* kModeKey = "mt_multiplyMode";
  static constexpr const char* kCircleRepeatsKey = "mt_circleRepeats";
  static constexpr const char* kCircleMethodKey = "mt_circleMethod";
  static constexpr const char* kHorizontalRepeatsKey = "mt_horizontalRepeats";
  static constexpr const char* kHorizontalMirrorKey = "mt_horizontalMirror";
  static constexpr const char* kHorizontalSizeKey = "mt_horizontalSize";
  static constexpr const char* kVerticalRepeatsKey = "mt_verticalRepeats";
  static constexpr const char* kVerticalMirrorKey = "mt_verticalMirror";
  static constexpr const char* kVerticalSizeKey = "mt_verticalSize";

  // The mode actions and the mode each chooses.
  static constexpr std::pair<const char*, std::uint16_t> kModeActions[] = {
      {"multiplyCircle:", KyvSoftware::RorodIdev::MultiplyCircle},
      {"multiplyHorizontal:", KyvSoftware::RorodIdev::MultiplyHorizontal},
      {"multiplyVertical:", KyvSoftware::RorodIdev::MultiplyVertical},
      {"multiplyVerticalHorizontal:", KyvSoftware::RorodIdev::MultiplyTile}};

  // What the controls offer; stored values are held to them when loaded.
  static constexpr std::int32_t kRepeatsMin = 2;
  static constexpr std::int32_t kRepeatsMax = 40;
  static constexpr float kSizeMin = 10.0f;  // millimetres
  static constexpr float kSizeMax = 1000.0f;

  // The window's drawing document, null while there is none.
  using DocumentProvider = std::function<IDocument*()>;

  // Loads the stored parameters; the preview starts off.
  explicit MultiplyTabState(DocumentProvider document = {});
  MultiplyTabState(const MultiplyTabState&) = delete;
  MultiplyTabState& operator=(const MultiplyTabState&) = delete;

  // The nine keys, in the order they are read.
  void LoadFromDefaults(const Runtime::IUserDefaults& store);
  void StoreInDefaults() const;

  // The settings of the mode for the drawing, made fresh (with a new counter); null for a
  // mode outside 8 to 11.
  std::shared_ptr<const Multiply> MakeMultiply() const;

  // The mode actions: a new mode, announced on the three mode keys around the change.
  void setMultiplyMode(std::uint16_t mode);
  // Stores the parameters and, with the preview on, sends fresh settings to the drawing.
  void multiplyOptionsDidChange();
  void multiplyModeApply();
  void multiplyModeCancel();
  void multiplyModeFinish();
  // Will-change and did-change of "multiplyIsEnabled".
  void bumpMultiplyIsEnabled();
  // The mode items' check marks: handled and enabled for the four mode actions, absent for
  // any other.
  std::optional<bool> validateUserInterfaceItem(Runtime::IValidatedItem& item) const;

  std::int32_t circleRepeats = 4;
  std::int32_t circleMethod = 0;  // 0 rotated, 1 and 2 with mirrored copies
  std::int32_t horizontalRepeats = 4;
  std::int32_t horizontalMirror = 0;  // check-box state: only 1 mirrors
  float horizontalSize = 25.0f;       // millimetres
  std::int32_t verticalRepeats = 4;
  std::int32_t verticalMirror = 0;
  float verticalSize = 25.0f;
  bool enabled = false;  // the preview is on
  std::uint16_t mode = KyvSoftware::RorodIdev::MultiplyCircle;
  // The "units" preference the size fields were last bound for.
  std::optional<int> unitsOfSizeBindings;
  KyvSoftware::CNotifierBucket notifierBucket;

  bool multiplyIsCircle() const { return mode == KyvSoftware::RorodIdev::MultiplyCircle; }
  bool multiplyIsHorizontal() const {
    return mode == KyvSoftware::RorodIdev::MultiplyHorizontal || mode == KyvSoftware::RorodIdev::MultiplyTile;
  }
  bool multiplyIsVertical() const {
    return mode == KyvSoftware::RorodIdev::MultiplyVertical || mode == KyvSoftware::RorodIdev::MultiplyTile;
  }

 private:
  void AddIntegerKey(const std::string& key, std::int32_t MultiplyTabState::*field);
  void AddSizeKey(const std::string& key, float MultiplyTabState::*field);
  IDocument* Document() const { return m_document ? m_document() : nullptr; }

  DocumentProvider m_document;
};

// A tile pitch in millimetres as the drawing takes it: tenths, rounded half up.
std::uint32_t TileSizeInTenths(float millimetres);

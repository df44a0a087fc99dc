#include "core/MultiplyTabState.h"

#include <algorithm>
#include <cmath>

#include "document/IDocument.h"
#include "document/IMultiply.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

// What a stored number object answers; a truth value is one too. None for anything
// else and for a number that is not finite.
std::optional<double> StoredNumber(const Runtime::IUserDefaults& store, const std::string& key) {
  const std::optional<Runtime::DefaultsValue> value = store.Get(key);
  if (!value || !(value->IsNumber() || value->IsBool())) return std::nullopt;
  const std::optional<double> number = value->NumberValue();
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return number;
}

// Truncated toward zero, held to the 32-bit range.
std::int32_t Integer(double number) {
  return static_cast<std::int32_t>(std::clamp(std::trunc(number), -2147483648.0, 2147483647.0));
}

}  // namespace

std::uint32_t TileSizeInTenths(float millimetres) {
  const double tenths = std::floor(static_cast<double>(millimetres) * 10.0 + 0.5);
  if (!(tenths > 0.0)) return 0;
  return tenths >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(tenths);
}

MultiplyTabState::MultiplyTabState(DocumentProvider document) : m_document(std::move(document)) {
  LoadFromDefaults(Runtime::StandardUserDefaults());

  AddIntegerKey("circleRepeats", &MultiplyTabState::circleRepeats);
  AddIntegerKey("circleMethod", &MultiplyTabState::circleMethod);
  AddIntegerKey("horizontalRepeats", &MultiplyTabState::horizontalRepeats);
  AddIntegerKey("horizontalMirror", &MultiplyTabState::horizontalMirror);
  AddSizeKey("horizontalSize", &MultiplyTabState::horizontalSize);
  AddIntegerKey("verticalRepeats", &MultiplyTabState::verticalRepeats);
  AddIntegerKey("verticalMirror", &MultiplyTabState::verticalMirror);
  AddSizeKey("verticalSize", &MultiplyTabState::verticalSize);
  for (const char* key : {"circleRepeatsMin", "horizontalRepeatsMin", "verticalRepeatsMin"}) {
    AddKey(key, [] { return Runtime::Value(static_cast<double>(kRepeatsMin)); });
  }
  for (const char* key : {"circleRepeatsMax", "horizontalRepeatsMax", "verticalRepeatsMax"}) {
    AddKey(key, [] { return Runtime::Value(static_cast<double>(kRepeatsMax)); });
  }
  for (const char* key : {"horizontalSizeMin", "verticalSizeMin"}) {
    AddKey(key, [] { return Runtime::Value(static_cast<double>(kSizeMin)); });
  }
  for (const char* key : {"horizontalSizeMax", "verticalSizeMax"}) {
    AddKey(key, [] { return Runtime::Value(static_cast<double>(kSizeMax)); });
  }
  AddKey("multiplyIsCircle", [this] { return Runtime::Value(multiplyIsCircle() ? 1.0 : 0.0); });
  AddKey("multiplyIsHorizontal", [this] { return Runtime::Value(multiplyIsHorizontal() ? 1.0 : 0.0); });
  AddKey("multiplyIsVertical", [this] { return Runtime::Value(multiplyIsVertical() ? 1.0 : 0.0); });
  AddKey("multiplyIsEnabled", [this] { return Runtime::Value(enabled ? 1.0 : 0.0); });
}

void MultiplyTabState::AddIntegerKey(const std::string& key, std::int32_t MultiplyTabState::*field) {
  AddKey(
      key, [this, field] { return Runtime::Value(static_cast<double>(this->*field)); },
      [this, key, field](const Runtime::Value& value) {
        const double* number = Runtime::NumberOf(value);
        if (number == nullptr || !std::isfinite(*number)) return false;
        WillChangeValueForKey(key);
        this->*field = Integer(*number);
        DidChangeValueForKey(key);
        multiplyOptionsDidChange();
        return true;
      });
}

void MultiplyTabState::AddSizeKey(const std::string& key, float MultiplyTabState::*field) {
  AddKey(
      key, [this, field] { return Runtime::Value(static_cast<double>(this->*field)); },
      [this, key, field](const Runtime::Value& value) {
        const double* number = Runtime::NumberOf(value);
        if (number == nullptr || !std::isfinite(*number)) return false;
        WillChangeValueForKey(key);
        this->*field = Runtime::NumberAsFloat(*number);
        DidChangeValueForKey(key);
        multiplyOptionsDidChange();
        return true;
      });
}

void MultiplyTabState::LoadFromDefaults(const Runtime::IUserDefaults& store) {
  // A stored count or size beyond what the controls offer would ask the drawing for
  // millions of copies, or break the conversion to tenths: held to the controls' range.
  const auto repeats = [](double number) { return std::clamp(Integer(number), kRepeatsMin, kRepeatsMax); };
  const auto size = [](double number) {
    return static_cast<float>(std::clamp(number, static_cast<double>(kSizeMin), static_cast<double>(kSizeMax)));
  };
  if (const auto number = StoredNumber(store, kModeKey)) mode = static_cast<std::uint16_t>(Integer(*number));
  if (const auto number = StoredNumber(store, kCircleRepeatsKey)) circleRepeats = repeats(*number);
  if (const auto number = StoredNumber(store, kCircleMethodKey)) circleMethod = Integer(*number);
  if (const auto number = StoredNumber(store, kHorizontalRepeatsKey)) horizontalRepeats = repeats(*number);
  if (const auto number = StoredNumber(store, kHorizontalMirrorKey)) horizontalMirror = Integer(*number);
  if (const auto number = StoredNumber(store, kHorizontalSizeKey)) horizontalSize = size(*number);
  if (const auto number = StoredNumber(store, kVerticalRepeatsKey)) verticalRepeats = repeats(*number);
  if (const auto number = StoredNumber(store, kVerticalMirrorKey)) verticalMirror = Integer(*number);
  if (const auto number = StoredNumber(store, kVerticalSizeKey)) verticalSize = size(*number);
}

void MultiplyTabState::StoreInDefaults() const {
  Runtime::IUserDefaults& store = Runtime::StandardUserDefaults();
  store.Set(kModeKey, static_cast<int>(mode));
  store.Set(kCircleRepeatsKey, circleRepeats);
  store.Set(kCircleMethodKey, circleMethod);
  store.Set(kHorizontalRepeatsKey, horizontalRepeats);
  store.Set(kHorizontalMirrorKey, horizontalMirror);
  store.Set(kHorizontalSizeKey, static_cast<double>(horizontalSize));
  store.Set(kVerticalRepeatsKey, verticalRepeats);
  store.Set(kVerticalMirrorKey, verticalMirror);
  store.Set(kVerticalSizeKey, static_cast<double>(verticalSize));
}

std::shared_ptr<const MultiplyTabState::Multiply> MultiplyTabState::MakeMultiply() const {
  const auto tile = [](std::int32_t repeats, std::int32_t mirror, float size) {
    RI::MultiplyTileOptions options;
    options.repeats = repeats;
    options.mirror = mirror == 1;
    options.size = TileSizeInTenths(size);
    return options;
  };
  auto multiply = std::make_shared<Multiply>();
  switch (mode) {
    case RI::MultiplyCircle:
      multiply->m_circleCount = circleRepeats;
      multiply->m_circleMethod = static_cast<std::uint8_t>(circleMethod);
      break;
    case RI::MultiplyHorizontal:
      multiply->m_horizontal = tile(horizontalRepeats, horizontalMirror, horizontalSize);
      break;
    case RI::MultiplyVertical:
      multiply->m_vertical = tile(verticalRepeats, verticalMirror, verticalSize);
      break;
    case RI::MultiplyTile:
      multiply->m_horizontal = tile(horizontalRepeats, horizontalMirror, horizontalSize);
      multiply->m_vertical = tile(verticalRepeats, verticalMirror, verticalSize);
      break;
    default:
      return nullptr;
  }
  multiply->m_mode = static_cast<RI::EMultiplyMode>(mode);
  return multiply;
}

void MultiplyTabState::setMultiplyMode(std::uint16_t newMode) {
  const std::shared_ptr<void> circle = Runtime::MakeKeyValueChanger(*this, "multiplyIsCircle");
  const std::shared_ptr<void> horizontal = Runtime::MakeKeyValueChanger(*this, "multiplyIsHorizontal");
  const std::shared_ptr<void> vertical = Runtime::MakeKeyValueChanger(*this, "multiplyIsVertical");
  mode = newMode;
  multiplyOptionsDidChange();
}

void MultiplyTabState::multiplyOptionsDidChange() {
  StoreInDefaults();
  if (!enabled) return;
  const std::shared_ptr<const Multiply> multiply = MakeMultiply();
  if (!multiply) return;
  if (IDocument* document = Document()) document->Multiply()->SetMultiplyMode(multiply);
}

void MultiplyTabState::bumpMultiplyIsEnabled() {
  WillChangeValueForKey("multiplyIsEnabled");
  DidChangeValueForKey("multiplyIsEnabled");
}

void MultiplyTabState::multiplyModeApply() {
  enabled = true;
  bumpMultiplyIsEnabled();
  multiplyOptionsDidChange();
}

void MultiplyTabState::multiplyModeCancel() {
  enabled = false;
  bumpMultiplyIsEnabled();
  if (IDocument* document = Document()) document->Multiply()->CancelMultiplyMode();
}

void MultiplyTabState::multiplyModeFinish() {
  enabled = false;
  bumpMultiplyIsEnabled();
  if (IDocument* document = Document()) document->Multiply()->SetMultiplyMode(nullptr);
}

std::optional<bool> MultiplyTabState::validateUserInterfaceItem(Runtime::IValidatedItem& item) const {
  const std::string action = item.Action();
  for (const auto& [name, itemMode] : kModeActions) {
    if (action != name) continue;
    item.SetState(mode == itemMode ? Runtime::ActionState::On : Runtime::ActionState::Off);
    return true;
  }
  return std::nullopt;
}

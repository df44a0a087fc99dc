/*
 * Holds the values behind the insert controls and turns them into lettering parameters. The
 * constructor registers keyed accessors whose setters go through the same methods as direct
 * callers, so a bound control and code announce changes alike. Typeface names become numbered
 * tags, a chosen tag is resolved to a style, and that style is combined with the stored text, size
 * and alignment when parameters are asked for. The text can also be read from and written back to
 * a defaults store.
 */
#include "core/InsertTabState.h"

#include <algorithm>
#include <cmath>

#include "fundamentals/TextEncoding.h"

namespace RI = KyvSoftware::RorodIdev;

namespace {

Runtime::KeyedAccessors::Setter IntegerSetter(std::function<void(std::int64_t)> set) {
  return [set = std::move(set)](const Runtime::Value& value) {
    const double* number = Runtime::NumberOf(value);
    if (number == nullptr || !std::isfinite(*number) || std::fabs(*number) > 9.0e15) return false;
    set(static_cast<std::int64_t>(*number));
    return true;
  };
}

}  // namespace

InsertTabState::InsertTabState(std::vector<DrawShape> shapes) : m_drawShapes(std::move(shapes)) {
  auto items = std::make_shared<std::vector<std::shared_ptr<IKyvShapePopoverItem>>>();
  items->reserve(m_drawShapes.size());
  // Each item gets its own copy of the shape, so the shared item list does not depend on this
  // object's lifetime.
  for (const DrawShape& shape : m_drawShapes) items->push_back(std::make_shared<Item>(shape));
  m_popoverItems = std::move(items);

  AddKey(
      "itLetteringText",
      [this] { return m_letteringText ? Runtime::Value(*m_letteringText) : Runtime::Value(); },
      [this](const Runtime::Value& value) {
        // Nothing clears the text, while a value that is neither nothing nor text is refused.
        if (Runtime::IsNothing(value)) {
          setLetteringText(std::nullopt);
          return true;
        }
        const std::string* text = Runtime::TextOf(value);
        if (text == nullptr) return false;
        setLetteringText(*text);
        return true;
      });
  // No setter is given because the value is derived from the text; setLetteringText announces its
  // changes.
  AddKey("letteringTextIsNonEmpty", [this] { return Runtime::Value(letteringTextIsNonEmpty() ? 1.0 : 0.0); });
  AddKey(
      "itFontSizeTag", [this] { return Runtime::Value(static_cast<double>(m_fontSizeTag)); },
      IntegerSetter([this](std::int64_t tag) { setFontSizeTag(tag); }));
  AddKey(
      "itFontAlignmentTag", [this] { return Runtime::Value(static_cast<double>(m_fontAlignmentTag)); },
      IntegerSetter([this](std::int64_t tag) { setFontAlignmentTag(tag); }));
  AddKey(
      "selectedShapeIndex", [this] { return Runtime::Value(static_cast<double>(m_selectedShapeIndex)); },
      IntegerSetter([this](std::int64_t index) { setSelectedShapeIndex(index); }));
}

InsertTabState::~InsertTabState() {
  if (m_cleanup) m_cleanup();
}

const std::vector<std::string>& InsertTabState::defaultFontList() {
  static const std::vector<std::string> fonts = {"Arial", "Tahoma"};
  return fonts;
}

// The order of the preferred families decides, not the order of the titles: {"Tahoma", "Arial"}
// gives 1.
std::optional<std::size_t> InsertTabState::PreferredFontIndex(const std::vector<std::string>& titles) {
  for (const std::string& preferred : defaultFontList()) {
    const auto it = std::find(titles.begin(), titles.end(), preferred);
    if (it != titles.end()) return static_cast<std::size_t>(it - titles.begin());
  }
  return std::nullopt;
}

const std::vector<std::int64_t>& InsertTabState::FontSizes() {
  static const std::vector<std::int64_t> sizes = {36, 48, 60, 72, 96, 120, 144, 180, 216, 252, 288, 324, 360};
  return sizes;
}

const InsertTabState::DrawShape* InsertTabState::shapeAtIndex(std::int64_t index) const {
  if (index < 0 || index >= static_cast<std::int64_t>(m_drawShapes.size())) return nullptr;
  // The pointer refers into the shape list, which is filled at construction, so it must not be
  // kept beyond this object.
  return &m_drawShapes[static_cast<std::size_t>(index)];
}

// Replaces the whole map, so tags from an earlier family no longer hold. A repeated name gets a
// tag for each occurrence, and tagOfVariant then finds the lowest.
void InsertTabState::setTypefaces(const std::vector<std::string>& typefaceNames) {
  m_typefaceMap.clear();
  std::int64_t tag = 1;
  for (const std::string& name : typefaceNames) m_typefaceMap[tag++] = TextStyleVariant{std::nullopt, name};
}

SelectedTextStyle InsertTabState::styleForTag(std::optional<std::int64_t> tag) const {
  const auto it = tag ? m_typefaceMap.find(*tag) : m_typefaceMap.end();
  // A missing or unknown tag falls back to Regular with no variant. Mapped entries carry a name
  // but no style.
  if (it == m_typefaceMap.end()) return SelectedTextStyle{RI::TextStyle::Regular, std::nullopt, std::nullopt};
  return SelectedTextStyle{it->second.style, it->second.typefaceName, it->second};
}

std::optional<std::int64_t> InsertTabState::tagOfVariant(const TextStyleVariant& variant) const {
  for (const auto& [tag, candidate] : m_typefaceMap) {
    if (candidate == variant) return tag;
  }
  return std::nullopt;
}

void InsertTabState::setLetteringText(std::optional<std::string> text) {
  // The derived key is computed from the text, so its will-change must come before the assignment
  // and its did-change after it; otherwise observers could read the wrong old or new value.
  WillChangeValueForKey("letteringTextIsNonEmpty");
  SetAndAnnounce(m_letteringText, std::move(text), "itLetteringText");
  DidChangeValueForKey("letteringTextIsNonEmpty");
}

void InsertTabState::setFontSizeTag(std::int64_t tag) {
  SetAndAnnounce(m_fontSizeTag, tag, "itFontSizeTag");
}

void InsertTabState::setFontAlignmentTag(std::int64_t tag) {
  SetAndAnnounce(m_fontAlignmentTag, tag, "itFontAlignmentTag");
}

void InsertTabState::setSelectedShapeIndex(std::int64_t index) {
  SetAndAnnounce(m_selectedShapeIndex, index, "selectedShapeIndex");
}

std::shared_ptr<void> InsertTabState::preselectionScope() {
  ++m_preselecting;
  const std::weak_ptr<int> alive = m_alive;
  // The handle holds a null pointer, yet its deleter still runs when the last copy goes; callers
  // must keep it and not test it for null. Counting lets scopes nest.
  return std::shared_ptr<void>(nullptr, [this, alive](void*) {
    if (!alive.expired()) --m_preselecting;
  });
}

void InsertTabState::loadLetteringText(const Runtime::IUserDefaults& store) {
  const std::optional<Runtime::DefaultsValue> value = store.Get(kLetteringTextDefaultsKey);
  // A missing or non-text entry clears the current text.
  const std::string* text = value ? value->String() : nullptr;
  setLetteringText(text != nullptr ? std::optional<std::string>(*text) : std::nullopt);
}

void InsertTabState::storeLetteringText(Runtime::IUserDefaults& store) const {
  if (m_letteringText) {
    // An empty text is stored as such; only an absent one removes the entry.
    store.Set(kLetteringTextDefaultsKey, *m_letteringText);
  } else {
    store.Remove(kLetteringTextDefaultsKey);
  }
}

std::optional<InsertTabState::TextParams> InsertTabState::letteringParameters(const std::string& family,
                                                                             const SelectedTextStyle& style) const {
  TextParams params;
  // The outline maker's own record starts at 12 points.
  params.pointSize = static_cast<std::uint32_t>(kInitialFontSize);
  params.text = KyvSoftware::Utf8ToUtf16(m_letteringText.value_or(std::string()));
  if (params.text.empty()) return std::nullopt;
  params.fontName = KyvSoftware::Utf8ToUtf16(family);
  if (style.style) params.style = *style.style;
  // With a typeface name the lettering is chosen by that name, and the style field keeps its
  // default unless a style was given too.
  if (style.typefaceName) {
    params.useStyleName = true;
    params.styleName = *style.typefaceName;
  }
  params.pointSize = static_cast<std::uint32_t>(m_fontSizeTag);
  params.alignment = static_cast<RI::TextHorizontalAlignment>(static_cast<std::uint8_t>(m_fontAlignmentTag));
  return params;
}

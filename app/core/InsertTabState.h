#pragma once
// The Insert tab without its widgets: the predefined shapes and the items the shape
// picker shows for them, the typefaces of the chosen family, and the values the tab's
// controls bind to (the lettering text, its size and alignment tags, the current shape).
// It turns the choices into the lettering parameters the window document inserts. The
// keys "itLetteringText", "itFontSizeTag", "itFontAlignmentTag", "selectedShapeIndex" and
// "letteringTextIsNonEmpty" are observable. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Binding.h"
#include "core/UserDefaults.h"
#include "document/canvas/DrawShape.h"
#include "draw/TextOutlines.h"
#include "graphics/ColourMap32bit.h"

// One picture of the shape picker.
class IKyvShapePopoverItem {
 public:
  virtual ~IKyvShapePopoverItem() = default;
  virtual std::shared_ptr<const KyvSoftware::Graphics::CColourMap32bit> GetImage() const = 0;
};
using KyvShapePopoverItems = std::shared_ptr<const std::vector<std::shared_ptr<IKyvShapePopoverItem>>>;

// What an item of the typeface popup stands for.
struct TextStyleVariant {
  std::optional<KyvSoftware::RorodIdev::TextStyle> style;
  std::optional<std::string> typefaceName;  // UTF-8, as the family lists its members
  friend bool operator==(const TextStyleVariant&, const TextStyleVariant&) = default;
};

// The style and typeface the lettering takes from the typeface popup, and the variant
// they came from (none when the popup's tag is not in the map).
struct SelectedTextStyle {
  std::optional<KyvSoftware::RorodIdev::TextStyle> style;
  std::optional<std::string> typefaceName;
  std::optional<TextStyleVariant> variant;
};

class InsertTabState : public Runtime::KeyedAccessors {
 public:
  using DrawShape = KyvSoftware::RorodIdev::DrawShape;
  using TextParams = KyvSoftware::RorodIdev::TextParams;

  static constexpr const char* kLetteringTextDefaultsKey = "LetteringText";
  static constexpr std::int64_t kInitialFontSize = 72;
  static constexpr std::int32_t kShapePreviewSide = 32;  // pixels
  static constexpr int kShapeButtonImageSide = 28;       // points

  // A shape's preview as an item of the picker.
  class Item : public IKyvShapePopoverItem {
   public:
    explicit Item(DrawShape shape) : m_shape(std::move(shape)) {}
    std::shared_ptr<const KyvSoftware::Graphics::CColourMap32bit> GetImage() const override {
      return m_shape.preview;
    }

   private:
    DrawShape m_shape;
  };

  explicit InsertTabState(std::vector<DrawShape> shapes);
  InsertTabState(const InsertTabState&) = delete;
  InsertTabState& operator=(const InsertTabState&) = delete;
  // Runs the cleanup first.
  ~InsertTabState() override;

  // The families chosen when installed, the first installed one winning.
  static const std::vector<std::string>& defaultFontList();
  // The popup item to choose among the titles; none when no preferred family is there.
  static std::optional<std::size_t> PreferredFontIndex(const std::vector<std::string>& titles);
  // The sizes offered, each its item's title and tag.
  static const std::vector<std::int64_t>& FontSizes();

  const std::vector<DrawShape>& drawShapes() const { return m_drawShapes; }
  const KyvShapePopoverItems& popoverItems() const { return m_popoverItems; }
  // The shape at a 0-based index; null outside the list.
  const DrawShape* shapeAtIndex(std::int64_t index) const;
  void setCleanup(std::function<void()> cleanup) { m_cleanup = std::move(cleanup); }

  // Tags 1, 2, 3, ... for the typefaces in popup order, each standing for its name.
  void setTypefaces(const std::vector<std::string>& typefaceNames);
  const std::map<std::int64_t, TextStyleVariant>& typefaceMap() const { return m_typefaceMap; }
  SelectedTextStyle styleForTag(std::optional<std::int64_t> tag) const;
  // The first tag, in ascending order, standing for the variant.
  std::optional<std::int64_t> tagOfVariant(const TextStyleVariant& variant) const;

  const std::optional<std::string>& letteringText() const { return m_letteringText; }
  // Announced on the text's key and on "letteringTextIsNonEmpty".
  void setLetteringText(std::optional<std::string> text);
  bool letteringTextIsNonEmpty() const { return m_letteringText.has_value() && !m_letteringText->empty(); }
  std::int64_t fontSizeTag() const { return m_fontSizeTag; }
  void setFontSizeTag(std::int64_t tag);
  std::int64_t fontAlignmentTag() const { return m_fontAlignmentTag; }
  void setFontAlignmentTag(std::int64_t tag);
  std::int64_t selectedShapeIndex() const { return m_selectedShapeIndex; }
  void setSelectedShapeIndex(std::int64_t index);

  // While a handle lives, the tab itself writes the picker's selection (in the tab's own
  // numbering, to pre-select the current shape): what the picker then reports is no pick.
  std::shared_ptr<void> preselectionScope();
  bool isPreselecting() const { return m_preselecting > 0; }

  // The text as read from, and written to, the user defaults.
  void loadLetteringText(const Runtime::IUserDefaults& store);
  void storeLetteringText(Runtime::IUserDefaults& store) const;

  // The lettering to insert in the family with the chosen style, size and alignment;
  // none for an empty or missing text.
  std::optional<TextParams> letteringParameters(const std::string& family, const SelectedTextStyle& style) const;

 private:
  std::vector<DrawShape> m_drawShapes;
  KyvShapePopoverItems m_popoverItems;
  std::function<void()> m_cleanup;
  std::map<std::int64_t, TextStyleVariant> m_typefaceMap;

  std::optional<std::string> m_letteringText;
  std::int64_t m_fontSizeTag = kInitialFontSize;
  std::int64_t m_fontAlignmentTag = 0;
  std::int64_t m_selectedShapeIndex = 0;
  int m_preselecting = 0;
  // Expires with the state: a scope outliving it does nothing.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

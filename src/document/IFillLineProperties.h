#pragma once
// Fill and line of the selected paths: whether the line is drawn, its width (one of a
// fixed table), its colour, whether the path is filled, and the fill colour. Every change
// also goes into the document's new-object settings, so the next drawn object takes the
// values last chosen; with nothing selected only those settings change.
#include <array>
#include <cstdint>

#include "draw/Color.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class IFillLineProperties {
 public:
  // The merged state of the selection as the fill and line controls show it.
  struct Properties {
    enum class State : std::int32_t {
      On = 0,     // line drawn / filled with a solid colour
      Off = 1,    // no line / no fill
      Mixed = 2,  // the paths disagree, or a gradient or robot fill
    };

    // Implemented by the controls that show the state.
    class UpdateHandler {
     public:
      virtual ~UpdateHandler() = default;
      virtual void SetLineWidthToIndex(int index) = 0;
      virtual void SetLineWidthToShowMixed() = 0;
      virtual void SetLineWidthControlDisabled() = 0;
      virtual void SetLineColorToShowSymbolAndBlank(char symbol) = 0;
      virtual void SetLineColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) = 0;
      virtual void SetFillColorToShowSymbolAndBlank(char symbol) = 0;
      virtual void SetFillColor(unsigned char a, unsigned char r, unsigned char g, unsigned char b) = 0;
      virtual void CheckOrUncheckFillRemoveButton(bool checked) = 0;
      virtual void CheckOrUncheckLineRemoveButton(bool checked) = 0;
      virtual void EnableOrDisableSwapColorsButton(bool enabled) = 0;
    };

    // Line widths in tenths of a millimetre by index; an index above 15 counts as 0.
    static constexpr std::array<float, 16> s_widthsForIndices2 = {1,  2.5f, 5,  10, 15, 20, 25, 30,
                                                                  35, 40,   50, 60, 70, 80, 90, 100};

    // The index of the nearest entry; ties and NaN go to the lower index.
    static unsigned long IndexFromWidthT(const std::array<float, 16>& table, float width);

    // Pushes the state into the controls: width, line colour, fill colour ('?' where the
    // paths disagree, 'x' for a colour that is switched off), the two remove buttons and
    // the swap button.
    void ApplyUpdatesToUI(UpdateHandler& handler) const;

    State line = State::Off;
    optional<unsigned long> widthIndex;
    optional<Color> lineColor;
    State fill = State::Off;
    optional<Color> fillColor;
  };
  using State = Properties::State;

  virtual ~IFillLineProperties() = default;
  // The selected paths merged, or the new-object settings when none is selected. With a
  // selection the values the paths share are also written into the new-object settings.
  // previous (what the caller showed before) plays no part.
  virtual Properties GetProperties(const Properties& previous) = 0;
  // Hides the line; the fill becomes solid, so the path stays visible.
  virtual void SetLineOff() = 0;
  // Visible lines take the table's width; hidden ones stay hidden.
  virtual void SetLineWidth(unsigned long index) = 0;
  // Shows the line in the colour.
  virtual void SetLineColor(Color colour) = 0;
  // Removes the fill; the line becomes visible, so the path stays visible.
  virtual void SetFillOff() = 0;
  // A solid fill of the colour.
  virtual void SetFillColor(Color colour) = 0;
  // Sets line and fill to exactly these states and colours (an absent colour stays,
  // Mixed counts as Off); the only way to hide both.
  virtual void SwapColors(State lineState, optional<Color> lineColour, State fillState, optional<Color> fillColour) = 0;
  // The line takes the fill's state and colour and the fill the line's.
  virtual void SwapColors(const Properties& p) { SwapColors(p.fill, p.fillColor, p.line, p.lineColor); }
};

}  // namespace KyvSoftware::RorodIdev

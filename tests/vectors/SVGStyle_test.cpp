/*
 * Checks how Style reads SVG presentation properties: single colours, channel values and lengths,
 * then whole declaration lists, and finally the colours the fields combine into. Most cases go
 * through ProcessStyleInfo, which stores the property texts in public string fields; FillColour,
 * LineColour and the visibility queries read those fields afterwards. Its bool argument says
 * whether a field already set may be replaced, and the optional vector collects the declarations
 * that could not be read as given. Most tests are tables of inputs that print the offending text
 * on a mismatch.
 */
#include "vectors/SVGStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "vectors/SVGUnits.h"

namespace svg_style_test {

using namespace KyvSoftware::RorodIdev;

namespace {

// Colours are 0xAARRGGBB. ReadColour has an answer for every text: opaque black for what it cannot
// read, and 0xFFCCCCCC for the url() references here. Channels are clamped, and fractions are
// dropped, so 12.7 gives 0x0C and 50% (127.5) gives 0x7F. Alpha rounds instead: 0.5 gives 0x80 and
// 0.25 (63.75) gives 0x40.
TEST(SVGStyle, Colours) {
  const struct {
    const wchar_t* text;
    Color colour;
  } cases[] = {
      {L"", 0xFF000000},
      {L"none", 0x00000000},
      {L"None", 0x00000000},
      {L" none", 0x00000000},
      {L"#FFF", 0xFFFFFFFF},
      {L"#fc0", 0xFFFFCC00},
      {L"#FF8000", 0xFFFF8000},
      {L"#12345", 0xFF000000},
      {L"#1234567", 0xFF000000},
      {L"#ggg", 0xFF000000},
      {L"rgb(255,0,0)", 0xFFFF0000},
      {L"rgb(255 0 0)", 0xFFFF0000},
      {L"rgb( 255 , 0 , 0 )", 0xFFFF0000},
      {L"rgb(100%, 50%, 0%)", 0xFFFF7F00},
      {L"rgb(50.196078%,0%,100%)", 0xFF8000FF},
      {L"rgb(256,0,0)", 0xFFFF0000},
      {L"rgb(300,-1,12.7)", 0xFFFF000C},
      {L"rgb(200%,-5%,0%)", 0xFFFF0000},
      // The comma form does not mix numbers and percentages.
      {L"rgb(200%,-5%,0)", 0xFF000000},
      {L"rgba(0, 50%, 0, 0.5)", 0xFF000000},
      {L"rgb(99999999999,0,0)", 0xFFFF0000},
      {L"rgb(x,0,255)", 0xFF000000},
      {L"rgb(0,0,%)", 0xFF000000},
      {L"rgb(255,0)", 0xFF000000},
      {L"rgb(255,0,0", 0xFF000000},
      {L"rgb(", 0xFF000000},
      {L"url(#gradient1)", 0xFFCCCCCC},
      {L"url(#g)", 0xFFCCCCCC},
      {L"red", 0xFFFF0000},
      {L"grey", 0xFF808080},
      {L"gray", 0xFF808080},
      {L"Red", 0xFFFF0000},
      {L"yellowgreen", 0xFF9ACD32},
      {L"aliceblue", 0xFFF0F8FF},
      {L"currentColor", 0xFF000000},
      // CSS colour syntax: keywords in any case, trimmed, alpha kept.
      {L"Green", 0xFF008000},
      {L" green ", 0xFF008000},
      {L"GREEN", 0xFF008000},
      {L"transparent", 0x00000000},
      {L"#0f08", 0x8800FF00},
      {L"#00800080", 0x80008000},
      {L"#00800g80", 0xFF000000},
      {L"RGB(0,128,0)", 0xFF008000},
      {L"rgba(0,128,0,0.5)", 0x80008000},
      {L"rgba(0, 128, 0, 50%)", 0x80008000},
      {L"rgb(0 128 0 / 0.25)", 0x40008000},
      {L"rgba(0,128,0,2)", 0xFF008000},
      {L"rgba(0,128,0)", 0xFF008000},
      {L"rgb(0,128,0,)", 0xFF000000},
      {L"rgb(0 128 0 /)", 0xFF000000},
      {L"hsl(120, 100%, 25%)", 0xFF008000},
      {L"HSLA(120deg 100% 25% / 0.5)", 0x80008000},
      {L"hsl(0.5turn, 100%, 50%)", 0xFF00FFFF},
      {L"hsl(-120, 100%, 50%)", 0xFF0000FF},
      {L"hsl(120, 100, 25%)", 0xFF008000},
      {L"hsl(x, 100%, 50%)", 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(Style::ReadColour(c.text), c.colour) << c.text;
  // ReadColour turns both of these into black; the empty optional from ParseColour is what lets a
  // caller tell an unreadable text from a real black.
  EXPECT_FALSE(Style::ParseColour(L"").has_value());
  EXPECT_FALSE(Style::ParseColour(L"bluish").has_value());
}

// The alpha is the colour's own times fill-opacity times opacity, so 0.5 and 0.5 leave 63.75,
// rounded to 0x40. Each opacity is first limited to 0..1: "2" counts as 1 and "-1" as 0. An empty
// or unreadable one such as "half" counts as 1, and "none" stays fully transparent.
TEST(SVGStyle, OpacitiesFoldIntoTheColoursAlpha) {
  const struct {
    const wchar_t* fill;
    const wchar_t* fillOpacity;
    const wchar_t* opacity;
    Color colour;
  } cases[] = {
      {L"#008000", L"", L"", 0xFF008000},          {L"#008000", L"0.5", L"", 0x80008000},
      {L"#008000", L"", L"50%", 0x80008000},       {L"#008000", L"0.5", L"0.5", 0x40008000},
      {L"rgba(0,128,0,0.5)", L"0.5", L"", 0x40008000}, {L"#008000", L"2", L"-1", 0x00008000},
      {L"#008000", L"half", L"", 0xFF008000},      {L"none", L"0.5", L"", 0x00000000},
  };
  for (const auto& c : cases) {
    Style style;
    style.fill = c.fill;
    style.fillOpacity = c.fillOpacity;
    style.opacity = c.opacity;
    EXPECT_EQ(style.FillColour(), c.colour) << c.fill << " " << c.fillOpacity << " " << c.opacity;
  }
  // Both opacities are set to different values to show that they do not mix: the line takes only
  // the 0.25, while the unset fill, black by default, is made transparent by the 0.
  Style line;
  line.stroke = L"red";
  line.strokeOpacity = L"0.25";
  line.fillOpacity = L"0";
  EXPECT_EQ(line.LineColour(), 0x40FF0000u);
  EXPECT_EQ(line.FillColour(), 0x00000000u);
}

// The keyword is resolved when the colour is asked for, not when it is stored, so setting color
// after fill and stroke still changes both.
TEST(SVGStyle, CurrentColorIsTheColorProperty) {
  Style style;
  style.fill = L"currentColor";
  style.stroke = L" CURRENTCOLOR";
  EXPECT_EQ(style.FillColour(), 0xFF000000u);  // color unset: black
  std::vector<std::wstring> skipped;
  style.ProcessStyleInfo(std::wstring(L"color: rgba(0, 170, 0, 0.5); fill-opacity: 0.5"), true, &skipped);
  // The alpha of color comes along and is multiplied as usual: 0.5 times the fill-opacity of 0.5
  // gives 0x40. The stroke has no opacity of its own and keeps 0x80.
  EXPECT_EQ(style.FillColour(), 0x4000AA00u);
  EXPECT_EQ(style.LineColour(), 0x8000AA00u);
  // "currentColor" as the colour itself inherits it; "none" is no colour.
  style.ProcessStyleInfo(std::wstring(L"color"), L"currentColor", true, &skipped);
  // The empty field is the unset state, so a later InheritFrom can fill it from the parent.
  EXPECT_EQ(style.color, L"");
  style.ProcessStyleInfo(std::wstring(L"color: none"), true, &skipped);
  EXPECT_EQ(style.color, L"");
  // Only "none" is reported. The earlier "currentColor" was understood, although it also left the
  // field empty. Entries have the form "name: value".
  EXPECT_EQ(skipped, (std::vector<std::wstring>{L"color: none"}));
}

// InheritFrom fills the fields an element leaves empty from its parent, except opacity and
// display, which apply to the parent alone.
TEST(SVGStyle, InheritedPropertiesAndTheOthers) {
  Style parent;
  parent.ProcessStyleInfo(std::wstring(L"fill:red;stroke:blue;stroke-width:2;fill-rule:evenodd;color:green;"
                                       L"visibility:hidden;opacity:0.5;display:inline;font-size:9"),
                          true);
  Style own;
  // "inherit" leaves fill empty, so the parent's red moves in below; the black stroke is set and
  // wins over the parent's blue.
  own.ProcessStyleInfo(std::wstring(L"stroke:black;fill:inherit"), true);
  own.InheritFrom(parent);
  // Starting from a copy of the parent means that every property not named below has to arrive
  // unchanged.
  Style expected = parent;
  expected.stroke = L"black";
  expected.opacity.clear();
  expected.display.clear();
  EXPECT_EQ(own, expected);
  // inherit, given without overwrite, leaves what is set.
  Style kept;
  kept.fill = L"red";
  kept.ProcessStyleInfo(std::wstring(L"fill"), L"inherit", false);
  EXPECT_EQ(kept.fill, L"red");
}

// The strict comparison of neighbours rules out duplicates as well as wrong order. A new keyword
// must go in at its sorted place, and the expected count must change with it.
TEST(SVGStyle, KeywordTableIsSortedLowerCaseHex) {
  EXPECT_EQ(colourEntries.size(), 147u);
  for (std::size_t i = 0; i < colourEntries.size(); ++i) {
    const std::wstring keyword = colourEntries[i].first, value = colourEntries[i].second;
    if (i > 0) {
      EXPECT_LT(std::wstring(colourEntries[i - 1].first), keyword);
    }
    EXPECT_TRUE(std::all_of(keyword.begin(), keyword.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }));
    // Together with the two checks below, this pins each value to '#' and six lower-case hex
    // digits.
    ASSERT_EQ(value.size(), 7u) << keyword;
    EXPECT_EQ(value[0], L'#');
    EXPECT_EQ(value.find_first_not_of(L"0123456789abcdef", 1), std::wstring::npos) << keyword;
  }
}

// One channel, as a number or as a percentage of 255, cut to a whole number and limited to 0..255.
// Text without a number reads as 0 here, whereas ReadColour rejects the whole of "rgb(x,0,255)".
TEST(SVGStyle, ColourValues) {
  const struct {
    const wchar_t* text;
    int value;
  } cases[] = {{L"", 0}, {L"50%", 127}, {L"100%", 255}, {L"12", 12}, {L"256", 255}, {L"-1", 0}, {L"abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(Style::ReadColourValue(c.text), c.value) << c.text;
}

// Lengths come back in tenths of a millimetre. A bare number is in user units of 1/96 inch, so "1"
// is 254 / 96 = 2.6458333. Empty text is 0, but a unit without a number throws.
TEST(SVGStyle, Lengths) {
  EXPECT_FLOAT_EQ(Style::ReadLength(L""), 0);
  EXPECT_FLOAT_EQ(Style::ReadLength(L"2mm"), 20);
  EXPECT_FLOAT_EQ(Style::ReadLength(L"1"), 2.6458333f);
  EXPECT_THROW(Style::ReadLength(L"px"), SVGReaderException);
}

// A list is split at ';' and each part at its ':', with the blanks around names and values
// removed. Commas and inner blanks stay in the value. Parts that are empty, have no ':' or name an
// unknown property change nothing, and the declarations after them are still read.
TEST(SVGStyle, Declarations) {
  const struct {
    const char* text;
    const wchar_t* fill;
    const wchar_t* stroke;
    const wchar_t* other;  // font-family, or stroke-dasharray when font-family is unset
  } cases[] = {
      {"fill:red;stroke:blue", L"red", L"blue", L""},
      {"fill : red ; stroke : blue", L"red", L"blue", L""},
      {"fill:rgb(255, 0, 0)", L"rgb(255, 0, 0)", L"", L""},
      {"stroke-dasharray:5, 3;fill:red", L"red", L"", L"5, 3"},
      {"font-family:Times New Roman;fill:red", L"red", L"", L"Times New Roman"},
      {"fill:red;stroke", L"red", L"", L""},
      {"unknown:1;;fill:#fff;", L"#fff", L"", L""},
      {"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    Style style;
    style.ProcessStyleInfo(std::string(c.text), true);
    EXPECT_EQ(style.fill, c.fill) << c.text;
    EXPECT_EQ(style.stroke, c.stroke) << c.text;
    EXPECT_EQ(style.fontFamily.empty() ? style.strokeDasharray : style.fontFamily, c.other) << c.text;
  }
  Style style;
  // Without overwrite an unset field is still filled.
  style.ProcessStyleInfo(std::wstring(L"fill:rgb(255, 0, 0)"), false);
  EXPECT_EQ(Style::ReadColour(style.fill), 0xFFFF0000u);
}

// Without overwrite the first value stays, so "3" does not replace "2"; with it the new value
// wins, and an empty one clears the field.
TEST(SVGStyle, SingleProperties) {
  Style style;
  style.ProcessStyleInfo(std::wstring(L"stroke-width"), L"2", false);
  style.ProcessStyleInfo(std::wstring(L"stroke-width"), L"3", false);
  EXPECT_EQ(style.strokeWidth, L"2");
  style.ProcessStyleInfo(std::string("stroke-width"), std::string("4"), true);
  EXPECT_EQ(style.strokeWidth, L"4");
  style.ProcessStyleInfo(std::wstring(L"stroke-width"), L"", true);
  EXPECT_EQ(style.strokeWidth, L"");
  style.ProcessStyleInfo(std::wstring(L"Fill"), L"red", true);
  // Property names are case-sensitive, so "Fill" sets nothing. The comparison with a fresh Style
  // also relies on stroke-width having been cleared just before.
  EXPECT_EQ(style, Style());

  const wchar_t* names[] = {L"stroke", L"stroke-width", L"stroke-opacity", L"stroke-dasharray", L"stroke-linecap",
                            L"stroke-linejoin", L"stroke-miterlimit", L"font-family", L"font-size", L"fill",
                            L"fill-opacity", L"fill-rule", L"text-anchor"};
  // Runs parallel to names: entry i must be the field that property i is stored in, and the loop's
  // bound of 13 and the indices that choose its texts depend on the same order.
  std::wstring Style::*fields[] = {&Style::stroke, &Style::strokeWidth, &Style::strokeOpacity, &Style::strokeDasharray,
                                   &Style::strokeLinecap, &Style::strokeLinejoin, &Style::strokeMiterlimit,
                                   &Style::fontFamily, &Style::fontSize, &Style::fill, &Style::fillOpacity,
                                   &Style::fillRule, &Style::textAnchor};
  for (int i = 0; i < 13; ++i) {
    // Texts are kept as they came; the properties the import reads take readable values only.
    const std::wstring text = i == 0 || i == 9 ? L" red " : i == 1 ? L" 2mm " : i == 2 || i == 10 ? L" 0.5 "
                              : i == 11                    ? L" EvenOdd "
                              : i == 3                     ? L" 4, 2 "
                              : i == 4                     ? L" Round "
                                                           : L" v ";
    // A new Style each time, so that the field is empty and the call without overwrite can set it.
    Style one;
    one.ProcessStyleInfo(std::wstring(names[i]), text, false);
    EXPECT_EQ(one.*fields[i], text) << names[i];
  }
}

TEST(SVGStyle, UnreadableValuesAreSkippedAndNamed) {
  Style style;
  // Set beforehand to show that an unreadable value leaves the field alone even when overwriting
  // is allowed.
  style.fill = L"green";
  std::vector<std::wstring> skipped;
  style.ProcessStyleInfo(std::wstring(L"fill:bluish;stroke:inherit;stroke-width:-1;opacity:0.5;visibility:gone;"
                                      L"display:none;fill-opacity:lots"),
                         true, &skipped);
  EXPECT_EQ(style.fill, L"green");  // kept, as SVG ignores the declaration
  EXPECT_EQ(style.stroke, L"");     // inherit: whatever the element inherits
  EXPECT_EQ(style.strokeWidth, L"0");  // a negative width draws no line
  EXPECT_EQ(style.opacity, L"0.5");
  EXPECT_EQ(style.visibility, L"");
  EXPECT_TRUE(style.DisplayNone());
  // Names follow the order of the declarations. The negative width is listed although it was
  // stored as "0"; "inherit" is not listed, because it was understood.
  EXPECT_EQ(skipped, (std::vector<std::wstring>{L"fill: bluish", L"stroke-width: -1", L"visibility: gone",
                                                L"fill-opacity: lots"}));
  // A ';' inside brackets belongs to the value; "!important" is cut.
  Style data;
  data.ProcessStyleInfo(std::wstring(L"fill:url(data:a;b) #fff ; stroke : RED !important"), true);
  EXPECT_EQ(data.fill, L"url(data:a;b) #fff");
  EXPECT_EQ(data.stroke, L"RED");
  Style hidden;
  // The field is set directly, bypassing ProcessStyleInfo, so the query itself has to cope with
  // the blank and the capital. "collapse" counts as hidden too.
  hidden.visibility = L" Hidden";
  EXPECT_TRUE(hidden.VisibilityHidden());
  hidden.visibility = L"collapse";
  EXPECT_TRUE(hidden.VisibilityHidden());
  hidden.visibility = L"visible";
  EXPECT_FALSE(hidden.VisibilityHidden());
}

}  // namespace

}  // namespace svg_style_test

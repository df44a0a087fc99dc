#include "fundamentals/Localization.h"

#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "fundamentals/TextEncoding.h"

namespace KyvSoftware::Localization {

namespace {

// UTF-8. Texts with %s, %d, %2.1f and %% are printf formats; %1% to %8% are positional.
constexpr const char* kEnglishTexts[] = {
    /*   0 */ "Cut around the appliqué",
    /*   1 */ "Place the appliqué shape onto the placement line",
    /*   2 */ "Place the appliqué fabric now",
    /*   3 */ "Cut the hole in your fabric",
    /*   4 */ "Aida",
    /*   5 */ "Canvas",
    /*   6 */ "Fleece",
    /*   7 */ "Knit",
    /*   8 */ "Sheer",
    /*   9 */ "Silk",
    /*  10 */ "Terrycloth",
    /*  11 */ "Woven",
    /*  12 */ "Border Design:\r\n",
    /*  13 */ "Border Margin: %2.1f mm\r\n",
    /*  14 */ "Yes",
    /*  15 */ "No",
    /*  16 */ "Rounded Corners: %1%\r\n",
    /*  17 */ "Motif Design:\r\n",
    /*  18 */ "Combine Selected",
    /*  19 */ "Properties",
    /*  20 */ "Fix as Stitches",
    /*  21 */ "Appliqué Fabric",
    /*  22 */ "Style",
    /*  23 */ "Group",
    /*  24 */ "Ungroup",
    /*  25 */ "Restrict Groups",
    /*  26 */ "Insert Points",
    /*  27 */ "Delete Points",
    /*  28 */ "Delete Selection",
    /*  29 */ "Finish Inserting Points",
    /*  30 */ "Finish Deleting Points",
    /*  31 */ "Finish Freehand Point Select",
    /*  32 */ "Finish selecting decoration",
    /*  33 */ "Finish Insert Color Change",
    /*  34 */ "Finish Insert Stop",
    /*  35 */ "Finish Insert Trim",
    /*  36 */ "Finish Delete Commands",
    /*  37 */ "Finish Insert Tie-On Stitch",
    /*  38 */ "Finish Insert Tie-Off Stitch",
    /*  39 */ "Finish Insert Stitches",
    /*  40 */ "Finish selecting stitches",
    /*  41 */ "Finish insert stitches",
    /*  42 */ "Finish Box Select",
    /*  43 */ "Finish Freehand Select",
    /*  44 */ "Break up line",
    /*  45 */ "Delete Piece",
    /*  46 */ "Select Fabric",
    /*  47 */ "Finish moving and rotating background",
    /*  48 */ "Finish Selecting Appliqué Piece",
    /*  49 */ "Finish Freehand Point Line",
    /*  50 */ "Finish Placing Individual",
    /*  51 */ "Finish Drawing Line",
    /*  52 */ "Finish Drawing Shape",
    /*  53 */ "Lettering: \r\n",
    /*  54 */ "Letters: %s\r\n",
    /*  55 */ "Font: %s, Size: %d mm, Gap: %d\r\n",
    /*  56 */ "Width: %d%%, Height: %d%%\r\n",
    /*  57 */ "Horizontal",
    /*  58 */ "Vertical",
    /*  59 */ "Circle Clockwise",
    /*  60 */ "Circle Counter Clockwise",
    /*  61 */ "Full Circle",
    /*  62 */ "Double Arch",
    /*  63 */ "Diamond",
    /*  64 */ "Bridge Convex Down",
    /*  65 */ "Bridge Concave Down",
    /*  66 */ "Bridge Convex Up",
    /*  67 */ "Bridge Concave Up",
    /*  68 */ "Arch Over",
    /*  69 */ "Arch Under",
    /*  70 */ "Fit To Shape",
    /*  71 */ "Pennant Right",
    /*  72 */ "Pennant Left",
    /*  73 */ "Fish",
    /*  74 */ "Perspective",
    /*  75 */ "Italic",
    /*  76 */ "Fit To Straight Line",
    /*  77 */ "Fit To Wavy Line",
    /*  78 */ "Line type: %s\r\n",
    /*  79 */ "Alignment: %s, Line Spacing: %2.1f mm\r\n",
    /*  80 */ "Left",
    /*  81 */ "Center",
    /*  82 */ "Right",
    /*  83 */ "Category: %s\r\n",
    /*  84 */ "Double Arch",
    /*  85 */ "Rounded",
    /*  86 */ "Freeform",
    /*  87 */ "Flag",
    /*  88 */ "Free Sculpt",
    /*  89 */ "Fan",
    /*  90 */ "Bowl",
    /*  91 */ "Octagon",
    /*  92 */ "Zigzag",
    /*  93 */ "Chevron",
    /*  94 */ "Slope",
    /*  95 */ "Butte",
    /*  96 */ "Gem",
    /*  97 */ "Slide",
    /*  98 */ "Pentagon",
    /*  99 */ "Ramp",
    /* 100 */ "Rocket",
    /* 101 */ "Frame Design: \r\n",
    /* 102 */ "Frame %s, Number: %d, Size: %d mm\r\n",
    /* 103 */ "Width: %d%%, Height: %d%%\r\n",
    /* 104 */ "Satin: Border Width %2.1f\r\n",
    /* 105 */ "Morlane: \r\n",
    /* 106 */ "Morlane Set: %s, Number %d\r\n",
    /* 107 */ "Morlane Set: %s, Number %d, Style: %s\r\n",
    /* 108 */ "Size: %d mm, Width: %d%%, Height: %d%%\r\n",
    /* 109 */ "Flourish Design: \r\n",
    /* 110 */ "Flourish: %s, Number: %d, Size: %d mm\r\n",
    /* 111 */ "Width: %d%%, Height: %d%%\r\n",
    /* 112 */ "Handles",
    /* 113 */ "Top Line Type",
    /* 114 */ "Bottom Line Type",
    /* 115 */ "Constraints",
    /* 116 */ "Straight",
    /* 117 */ "Diamond",
    /* 118 */ "Double Diamond",
    /* 119 */ "Arch",
    /* 120 */ "Curve",
    /* 121 */ "Add a point to curve",
    /* 122 */ "Add 3 points to curve",
    /* 123 */ "Remove a point from curve",
    /* 124 */ "Match Top and Bottom Lines",
    /* 125 */ "Constraint - Size",
    /* 126 */ "Constraint - Pennant",
    /* 127 */ "Constraint - Perspective",
    /* 128 */ "Constraint - Italic",
    /* 129 */ "Constraint - Free",
    /* 130 */ "Force Even Distribution",
    /* 131 */ "Single (2 Threads)",
    /* 132 */ "Double (4 Threads)",
    /* 133 */ "Triple (6 Threads)",
    /* 134 */ "8 Threads",
    /* 135 */ "10 Threads",
    /* 136 */ "12 Threads",
    /* 137 */ "Forward",
    /* 138 */ "Backward",
    /* 139 */ "Cross Size: %1%\nWidth (crosses): %2%\nHeight (crosses): %3%\nDesign Area: %4% x %5%\nCrosses Thread Count: %6%\nBackstitch Thread Count: %7%\nTop Thread Direction: %8%",
};

constexpr HookContext kTableHookContext = 1;

// Function-local so that a hook set during another module's static initialisation
// is not wiped by this module's.
LocalizationHook& g_localizationHook() {
  static LocalizationHook hook;
  return hook;
}

std::wstring FormatFloatingPoint(double value, unsigned int digits, ILocalization::Round round,
                                 const std::function<void(std::wostringstream&)>& prepare) {
  const double f = std::pow(10.0, static_cast<double>(digits));
  switch (round) {
    case ILocalization::RoundUp:
      value = std::ceil(value * f) / f;
      break;
    case ILocalization::RoundDown:
      value = std::floor(value * f) / f;
      break;
    case ILocalization::RoundNearest: {
      const double p = value * f;
      // Half away from zero through a 64-bit integer. From 2^52 on every double is whole
      // (and p + 0.5 would no longer be exact); a NaN is left alone.
      double r = p;
      if (std::fabs(p) < 4503599627370496.0) {
        r = p > 0 ? static_cast<double>(static_cast<std::int64_t>(p + 0.5))
                  : static_cast<double>(-static_cast<std::int64_t>(0.5 - p));
      }
      value = r / f;
      break;
    }
    default:
      break;
  }

  std::wostringstream out;
  out.imbue(std::locale::classic());
  if (prepare) prepare(out);
  out.setf(std::ios_base::fixed, std::ios_base::floatfield);
  out.precision(static_cast<std::streamsize>(digits));
  out << value;
  return out.str();
}

class CLocalizationEnglishOnly : public ILocalization {
 public:
  CLocalizationEnglishOnly() {
    m_texts.reserve(std::size(kEnglishTexts));
    for (std::size_t i = 0; i < std::size(kEnglishTexts); ++i) {
      m_texts.emplace(static_cast<StringID>(i), kEnglishTexts[i]);
    }
  }

  std::string GetLocalizedString(StringID id) const override {
    const LocalizationHook& hook = g_localizationHook();
    if (hook) {
      optional<std::string> answer = hook(id, kTableHookContext);
      if (answer.has_value()) return std::move(*answer);
    }
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
  }

  std::wstring GetLocalizedWString(StringID id) const override {
    return Utf8ToUtf16(GetLocalizedString(id));
  }

  std::wstring FormatFloatingPoint(double value, unsigned int digits,
                                   Round round) const override {
    return Localization::FormatFloatingPoint(value, digits, round, {});
  }

 private:
  std::unordered_map<StringID, std::string> m_texts;
};

}  // namespace

std::unique_ptr<ILocalization> MakeEnglishOnlyLocalization() {
  return std::make_unique<CLocalizationEnglishOnly>();
}

std::unique_ptr<ILocalization> MakeDefaultOSLocalization() { return MakeEnglishOnlyLocalization(); }

void SetLocalizationHook(LocalizationHook hook) { g_localizationHook() = std::move(hook); }

const std::set<StringID>& DeprecatedStringIDs() {
  static const std::set<StringID> deprecated;
  return deprecated;
}

}  // namespace KyvSoftware::Localization

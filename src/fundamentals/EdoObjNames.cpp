/*
 * Splits one text into a table of names on first use and answers each request by type number from
 * it. The table is filled once and only read afterwards, so requests from several threads share it
 * without a lock.
 */
#include "fundamentals/EdoObjNames.h"

#include <mutex>
#include <vector>

#include "fundamentals/StringUtils.h"

namespace KyvSoftware::Localization {

namespace {

// Indexed by type number. Entries 45..49 are 21..25 with accelerator marks.
constexpr const char* kObjectNamesText =
    "No Object|Single|Jump|Runnin&g Stitch|Do&uble Stitch|&Triple Stitch|M&otif Line|"
    "Running Ring|Stop|Color|Tie|Straight Sati&n|Cur&ved Satin|Satin &Area|Satin Feather|"
    "Satin Ring|Satin &Line|Feather One Side|Pattern &Fill|&Motif Fill|Specialty Fill|"
    "QuiltStipple Fill|Radial Fill|Spiral Fill|Shape Fill|Contour Fill|.|.|.|Satin Column|"
    "Area|Tapere&d Motifs|Richelieu &Bars|Cross&hatch Fill|PortraitStitch Fill|"
    "F&eathered Satin|*** OneObjComposite ***|Satinlike|Alignment|"
    "Double with &Zigzag Return|Multi&Wave Fill|Echo Fill|Curved Crosshatch Fill|"
    "Appliqué Piece|Group|&QuiltStipple Fill|&Radial Fill|Sp&iral Fill|&Shape Fill|"
    "&Contour Fill|";

// Begins with a space because it is joined straight onto the name.
constexpr const char* kAppliqueSuffix = " Appliqué";

std::once_flag g_of;

std::vector<std::string>& g_objectNames() {
  static std::vector<std::string> names;
  return names;
}

const std::vector<std::string>& ObjectNames() {
  // The first caller fills the table while others wait here, so nobody sees it half filled.
  std::call_once(g_of, [] { g_objectNames() = Tokenize(kObjectNamesText, "|", false); });
  return g_objectNames();
}

class CEdoObjNames : public IEdoObjNames {
 public:
  std::string GetNameUtf8(ShapeListObjects::ObjectTypes type, bool applique,
                          bool stripAmpersand) const override {
    const std::vector<std::string>& names = ObjectNames();
    // Tested as a signed number first, since a negative type cast to size_t would become a huge
    // index.
    const int index = static_cast<int>(type);
    std::string name;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) {
      name = "???";
    } else {
      name = names[static_cast<std::size_t>(index)];
      if (stripAmpersand) findAndReplace(name, "&", "");
    }
    if (applique) name += kAppliqueSuffix;
    return name;
  }
};

}  // namespace

std::unique_ptr<IEdoObjNames> MakeEdoObjNames_OS() { return std::make_unique<CEdoObjNames>(); }

std::unique_ptr<IEdoObjNames> MakeEdoObjNames_English() {
  return std::make_unique<CEdoObjNames>();
}

}  // namespace KyvSoftware::Localization

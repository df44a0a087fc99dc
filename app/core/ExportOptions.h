#pragma once
// The options of the Export tab: fabric, the fixed outline line, applique, quilting and
// cutting choices, kept under "eo_" keys of the user defaults. Loaded when made, written
// back by the tab after each change; several windows share the keys, the last writer
// wins. Every property announces its key; the lists of lengths the popups show follow
// the units preference. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Binding.h"
#include "core/MeasurementValueInUI.h"
#include "core/Preferences.h"
#include "core/UserDefaults.h"

// Indexes into the length tables; an index beyond a table (negative ones too) gives its
// last value.
enum EOStitchLength : std::int64_t {};
enum EOSatinWidth : std::int64_t {};
enum EOAppliqueMargin : std::int64_t {};
// 0 to 2; the Export tab maps it to a cutting-machine object type.
enum EOCuttingUse : std::int64_t {};

// Tenths of a millimetre.
std::uint32_t To0p1mm(EOStitchLength index);
std::uint32_t To0p1mm(EOSatinWidth index);
std::uint32_t To0p1mm(EOAppliqueMargin index);

// An array whose first three entries are numbers (red, green, blue, each 0 to 1).
bool IsRGBColour(const Runtime::DefaultsValue& colour);
// Its three components; white for anything else.
std::array<double, 3> RGBComponents(const Runtime::DefaultsValue& colour);

// The colour well's view of a stored [red, green, blue]: forward an sRGB colour with alpha
// 1, reverse the colour's components as numbers.
class KyvColorRGBTransformer {
 public:
  static bool allowsReverseTransformation() { return true; }
  KyvSoftware::RorodIdev::ViewColor transformedValue(const Runtime::DefaultsValue& rgb) const;
  Runtime::DefaultsValue reverseTransformedValue(const KyvSoftware::RorodIdev::ViewColor& colour) const;
};

class ExportOptions : public Runtime::KeyedAccessors {
 public:
  using ValueList = std::vector<std::shared_ptr<KyvMeasurementValueInUI>>;

  // The stored properties, in the order they are read and written.
  static constexpr const char* kStoredKeys[] = {
      "embroideryFabric", "identicalLines", "embroideryRGB", "lineType", "stitchLength",
      "satinWidth",       "apqMethod",      "apqMargin",     "apqMatchPlacementLine", "quiltDir",
      "quiltAsDrawn",     "cutUse",         "cutAsDrawn"};
  // Each stored property's user-defaults key is "eo_" and its name.
  static std::string DefaultsKey(const std::string& property) { return "eo_" + property; }

  // Loads itself from the standard user defaults.
  ExportOptions();

  void getFromDefaults();
  void synchronizeToDefaults() const;
  // Announces the two line-type tests.
  void bumpSynthesizedValues();
  // Announces the three lists around dropping them: the next read builds them in the
  // current unit.
  void bumpValueArrays();
  static ValueList setupValuesWithValues(const std::vector<std::uint32_t>& valuesIn0p1mm);

  std::int64_t embroideryFabric() const { return m_embroideryFabric; }
  void setEmbroideryFabric(std::int64_t value) { SetAndAnnounce(m_embroideryFabric, value, "embroideryFabric"); }
  bool identicalLines() const { return m_identicalLines; }
  void setIdenticalLines(bool value) { SetAndAnnounce(m_identicalLines, value, "identicalLines"); }
  // Read through RGBComponents: a value set here need not be three numbers.
  Runtime::DefaultsValue embroideryRGB() const;
  void setEmbroideryRGB(Runtime::DefaultsValue value);
  std::int64_t lineType() const { return m_lineType; }
  void setLineType(std::int64_t value) { SetAndAnnounce(m_lineType, value, "lineType"); }
  std::int64_t stitchLength() const { return m_stitchLength; }
  void setStitchLength(std::int64_t value) { SetAndAnnounce(m_stitchLength, value, "stitchLength"); }
  std::int64_t satinWidth() const { return m_satinWidth; }
  void setSatinWidth(std::int64_t value) { SetAndAnnounce(m_satinWidth, value, "satinWidth"); }
  std::int64_t apqMethod() const { return m_apqMethod; }
  void setApqMethod(std::int64_t value) { SetAndAnnounce(m_apqMethod, value, "apqMethod"); }
  std::int64_t apqMargin() const { return m_apqMargin; }
  void setApqMargin(std::int64_t value) { SetAndAnnounce(m_apqMargin, value, "apqMargin"); }
  bool apqMatchPlacementLine() const { return m_apqMatchPlacementLine; }
  void setApqMatchPlacementLine(bool value) { SetAndAnnounce(m_apqMatchPlacementLine, value, "apqMatchPlacementLine"); }
  std::int64_t quiltDir() const { return m_quiltDir; }
  void setQuiltDir(std::int64_t value) { SetAndAnnounce(m_quiltDir, value, "quiltDir"); }
  bool quiltAsDrawn() const { return m_quiltAsDrawn; }
  void setQuiltAsDrawn(bool value) { SetAndAnnounce(m_quiltAsDrawn, value, "quiltAsDrawn"); }
  std::int64_t cutUse() const { return m_cutUse; }
  void setCutUse(std::int64_t value) { SetAndAnnounce(m_cutUse, value, "cutUse"); }
  bool cutAsDrawn() const { return m_cutAsDrawn; }
  void setCutAsDrawn(bool value) { SetAndAnnounce(m_cutAsDrawn, value, "cutAsDrawn"); }

  bool embroideryLineTypeIsDoubleOrQuad() const { return m_lineType == 0 || m_lineType == 1; }
  bool embroideryLineTypeIsSatin() const { return m_lineType == 2; }
  std::uint32_t stitchLengthIn0p1mm() const { return To0p1mm(static_cast<EOStitchLength>(m_stitchLength)); }
  std::uint32_t satinWidthIn0p1mm() const { return To0p1mm(static_cast<EOSatinWidth>(m_satinWidth)); }
  std::uint32_t appliqueMarginIn0p1mm() const { return To0p1mm(static_cast<EOAppliqueMargin>(m_apqMargin)); }

  // Built on first read and kept until bumpValueArrays.
  ValueList stitchLengthValues() const;
  ValueList satinWidthValues() const;
  ValueList appliqueMarginValues() const;

 private:
  void AddKeys();
  ValueList ListOf(ValueList& kept, const std::vector<std::uint32_t>& table) const;

  std::int64_t m_embroideryFabric = 1;
  bool m_identicalLines = false;
  mutable std::mutex m_rgbLock;
  Runtime::DefaultsValue m_embroideryRGB;
  std::int64_t m_lineType = 1;
  std::int64_t m_stitchLength = 0;
  std::int64_t m_satinWidth = 0;
  std::int64_t m_apqMethod = 0;
  std::int64_t m_apqMargin = 4;
  bool m_apqMatchPlacementLine = true;
  std::int64_t m_quiltDir = 0;
  bool m_quiltAsDrawn = false;
  std::int64_t m_cutUse = 0;
  bool m_cutAsDrawn = false;

  mutable std::mutex m_listLock;
  mutable ValueList m_stitchLengthValues;
  mutable ValueList m_satinWidthValues;
  mutable ValueList m_appliqueMarginValues;
};

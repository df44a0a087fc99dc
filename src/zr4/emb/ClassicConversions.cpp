/*
 * Converts threads to the fixed-size classic record and back. The record has no field for a colour
 * effect, so the manufacturer text carries it: one direction writes a reserved name there, the
 * other compares the decoded name and rebuilds the effect object. Weights and long texts do not
 * survive the round trip exactly, since weights are rounded to a class and texts are cut to their
 * fields.
 */
#include "zr4/emb/ClassicConversions.h"

#include <algorithm>
#include <string>

#include "fundamentals/TextEncoding.h"
#include "zr4/emb/ColourDataEx.h"
#include "zr4/emb/ColourEffects.h"

namespace KyvSoftware::Zr4 {

namespace {

// The thread weight each weight class stands for.
constexpr std::uint8_t kWeightOfClass[9] = {12, 18, 25, 30, 35, 40, 50, 60, 80};
constexpr std::uint8_t kDefaultWeight = 40;

// The class of the smallest weight of the table not below the given one; 80 and above
// for everything past 60.
Cd_ThreadWeight WeightClass(std::uint8_t weight) {
  // Each limit lies just above a table weight, so 13 to 18 give class 18 and 61 gives class 80.
  if (weight < 13) return kCd_Weight12;
  if (weight < 19) return kCd_Weight18;
  if (weight < 26) return kCd_Weight25;
  if (weight < 31) return kCd_Weight30;
  if (weight < 36) return kCd_Weight35;
  if (weight < 41) return kCd_Weight40;
  if (weight < 51) return kCd_Weight50;
  if (weight <= 60) return kCd_Weight60;
  return kCd_Weight80;
}

std::string ToWin1252(const std::string& utf8) {
  return UnicodeToWin1252(ExpandUtf8<char32_t>(utf8).c_str(), '?');
}

}  // namespace

ColourData ConvertEmbThreadToColourData(const CEmbThread& thread) {
  ColourData record = ColourDataEx(0, 0, 0, kCd_Weight40, kCd_MaterialRayon, "", "", "");
  SetColourDataText(record.name, ToWin1252(thread.nickName));
  SetColourDataText(record.code, ToWin1252(thread.serialNumber));
  const std::size_t runs = std::min<std::size_t>(thread.colours.size(), ColourData::kMaxColours);
  for (std::size_t i = 0; i < runs; ++i) {
    record.count = static_cast<std::uint32_t>(i + 1);
    record.colours[i] = thread.colours[i].colour;
    record.lengths[i] = thread.colours[i].length;
  }

  // The effect is applied after the plain fields because it overwrites some of them. A thread
  // without an effect gives a null pointer, both casts then fail, and the thread's own
  // manufacturer name is written.
  const IColourEffect* effect = thread.colourEffect.get();
  if (const auto* felting = dynamic_cast<const CE_FeltingNeedle*>(effect)) {
    SetColourDataText(record.manufacturer, ToWin1252(kFeltingNeedleManufacturer));
    record.count = 1;
    record.colours[0] = felting->colour;
    // A thread without runs has none to give its length: one run of length 1.
    record.lengths[0] = thread.colours.empty() ? 1 : thread.colours[0].length;
  } else if (const auto* cutwork = dynamic_cast<const CE_CutworkNeedle*>(effect)) {
    SetColourDataText(record.manufacturer, ToWin1252(kCutworkNeedleManufacturer));
    // Replaces the serial number stored above with the needle number in decimal, the text from
    // which the reverse conversion reads the needle.
    SetColourDataText(record.code, std::to_string(cutwork->needle));
    SetColourDataText(record.name, "Cutwork Needle");
    const CEmbThread needleThread = cutwork->AsEmbThread();
    // The effect's own thread must hold at least one run, as front() on an empty list is
    // undefined.
    record.colours[0] = needleThread.colours.front().colour;
  } else {
    SetColourDataText(record.manufacturer, ToWin1252(thread.manufacturerName));
  }

  record.blended = thread.blend != 0;
  // Weight 45, for example, is stored as class 50 and comes back as 50.
  record.weight = WeightClass(thread.threadWeight);
  // Materials 0 to 10 keep their number in both models; a larger one becomes rayon.
  record.material = thread.materialType < 11 ? static_cast<Cd_MaterialType>(thread.materialType)
                                             : kCd_MaterialRayon;
  return record;
}

CEmbThread ConvertColourDataToEmbThread(const ColourData& record) {
  CEmbThread thread;
  thread.manufacturerName = Win1252ToUtf8(ColourDataText(record.manufacturer));
  thread.nickName = Win1252ToUtf8(ColourDataText(record.name));
  thread.serialNumber = Win1252ToUtf8(ColourDataText(record.code));

  // The record has room for ten runs whatever its count says.
  const std::uint32_t runs = std::min(record.count, ColourData::kMaxColours);
  // Runs are appended below, so any the new thread starts with must go first.
  thread.colours.clear();
  for (std::uint32_t i = 0; i < runs; ++i) {
    thread.colours.push_back({record.colours[i], record.lengths[i]});
  }

  thread.blend = record.blended ? 1 : 0;
  thread.materialType = record.material >= 0 && record.material <= 10
                            ? static_cast<MaterialType>(record.material)
                            : kMaterialRayon;
  // The range test guards the nine-entry table against a class read from damaged data; such a
  // class gives weight 40.
  thread.threadWeight =
      record.weight >= 0 && record.weight <= 8 ? kWeightOfClass[record.weight] : kDefaultWeight;

  // The match must be exact. The name also stays in the thread as its manufacturer.
  if (thread.manufacturerName == kFeltingNeedleManufacturer) {
    auto felting = std::make_shared<CE_FeltingNeedle>();
    // A record without runs gives a black needle, colour 0.
    felting->colour = thread.colours.empty() ? 0 : thread.colours[0].colour;
    thread.colourEffect = std::move(felting);
  } else if (thread.manufacturerName == kCutworkNeedleManufacturer) {
    auto cutwork = std::make_shared<CE_CutworkNeedle>();
    cutwork->needle = LeadingNeedleNumber(thread.serialNumber);
    thread.colourEffect = std::move(cutwork);
  }
  return thread;
}

}  // namespace KyvSoftware::Zr4

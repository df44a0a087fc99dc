/*
 * Keeps the embroidery export's choices, loads and stores them in the user defaults, and exposes
 * them by key to observers. Lengths, widths and margins are held as indexes into fixed tables, and
 * To0p1mm turns an index into tenths of a millimetre. The constructor registers the keys and then
 * loads the stored values; synchronizeToDefaults writes the same set back. The colour and the
 * lists of measurement values have their own locks, and their change notices are sent outside
 * those locks.
 */
#include "core/ExportOptions.h"

#include <cmath>
#include <limits>

namespace {

using Runtime::DefaultsValue;
using Runtime::Value;

// Stored options are positions in these tables, so inserting or reordering entries changes the
// meaning of choices already saved. Index 4 here is 30, which is 3.0 mm.
const std::vector<std::uint32_t> kStitchLengths = {10, 15, 20, 25, 30, 35, 40, 50, 60};
const std::vector<std::uint32_t> kSatinWidths = {10, 15, 20, 25, 30, 35, 40, 50, 60};
const std::vector<std::uint32_t> kAppliqueMargins = {5, 10, 15, 20, 25, 30, 40, 50};

// An index outside the table gives the last entry. A negative one becomes huge as unsigned, so -1
// on the stitch lengths gives 60. The table must not be empty.
std::uint32_t At(const std::vector<std::uint32_t>& table, std::int64_t index) {
  const auto position = static_cast<std::uint64_t>(index);
  return position < table.size() ? table[position] : table.back();
}

// A stored number as a long long: truncated toward zero, held to the range, NaN as 0.
std::int64_t LongLong(double number) {
  if (std::isnan(number)) return 0;
  // As a double this literal rounds up to 2^63, one more than the largest long long. The
  // comparison therefore has to include equality, or 2^63 itself would reach a cast that is
  // undefined.
  constexpr double kMost = 9223372036854775807.0;
  if (number >= kMost) return std::numeric_limits<std::int64_t>::max();
  if (number <= -kMost) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(number);
}

// The fallback covers both a missing key and a stored value with no number in it. The result is
// not checked against any option's range.
std::int64_t ReadInteger(const Runtime::IUserDefaults& store, const std::string& key, std::int64_t fallback) {
  const std::optional<DefaultsValue> stored = store.Get(key);
  if (!stored) return fallback;
  const std::optional<double> number = stored->NumberValue();
  return number ? LongLong(*number) : fallback;
}

bool ReadBool(const Runtime::IUserDefaults& store, const std::string& key, bool fallback) {
  const std::optional<DefaultsValue> stored = store.Get(key);
  if (!stored) return fallback;
  return stored->BoolValue().value_or(fallback);
}

DefaultsValue White() { return DefaultsValue(DefaultsValue::Array{1.0, 1.0, 1.0}); }

Value Number(double number) { return Value(number); }
Value Truth(bool value) { return Value(value ? 1.0 : 0.0); }

// A finite number taken as an integer, truncated; anything else is refused.
bool IntegerFrom(const Value& value, std::int64_t& out) {
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr || !std::isfinite(*number)) return false;
  out = LongLong(*number);
  return true;
}

bool TruthFrom(const Value& value, bool& out) {
  const double* number = Runtime::NumberOf(value);
  if (number == nullptr) return false;
  // Any number other than zero is true, including NaN, which compares unequal to zero.
  out = *number != 0.0;
  return true;
}

}  // namespace

std::uint32_t To0p1mm(EOStitchLength index) { return At(kStitchLengths, index); }
std::uint32_t To0p1mm(EOSatinWidth index) { return At(kSatinWidths, index); }
std::uint32_t To0p1mm(EOAppliqueMargin index) { return At(kAppliqueMargins, index); }

// More than three elements are accepted, and the extra ones are ignored: {0.2, 0.4, 0.6, 1.0}
// passes, while {0.2, 0.4} does not.
bool IsRGBColour(const DefaultsValue& colour) {
  const DefaultsValue::Array* array = colour.ArrayValue();
  if (array == nullptr || array->size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!(*array)[i].IsNumber()) return false;
  }
  return true;
}

std::array<double, 3> RGBComponents(const DefaultsValue& colour) {
  // The check guards the dereferences below: without it a short array or a non-numeric element
  // would be read as if it were there.
  if (!IsRGBColour(colour)) return {1.0, 1.0, 1.0};
  const DefaultsValue::Array& array = *colour.ArrayValue();
  return {*array[0].Number(), *array[1].Number(), *array[2].Number()};
}

KyvSoftware::RorodIdev::ViewColor KyvColorRGBTransformer::transformedValue(const DefaultsValue& rgb) const {
  const std::array<double, 3> c = RGBComponents(rgb);
  // Each component as a float, as the colour takes it.
  return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), 1.0};
}

// The opacity is dropped. A colour that went through transformedValue comes back at float
// precision, so 0.1 returns as about 0.1000000015.
DefaultsValue KyvColorRGBTransformer::reverseTransformedValue(const KyvSoftware::RorodIdev::ViewColor& colour) const {
  return DefaultsValue(DefaultsValue::Array{colour.red, colour.green, colour.blue});
}

ExportOptions::ExportOptions() : m_embroideryRGB(White()) {
  AddKeys();
  getFromDefaults();
}

void ExportOptions::AddKeys() {
  // The member pointers are captured by value, as they are parameters of a call that has ended
  // when the key is used. A setter returning false reports a value it could not take and leaves
  // the option as it was.
  const auto integer = [this](const char* key, std::int64_t (ExportOptions::*get)() const,
                              void (ExportOptions::*set)(std::int64_t)) {
    AddKey(key, [this, get] { return Number(static_cast<double>((this->*get)())); },
           [this, set](const Value& value) {
             std::int64_t number = 0;
             if (!IntegerFrom(value, number)) return false;
             (this->*set)(number);
             return true;
           });
  };
  const auto truth = [this](const char* key, bool (ExportOptions::*get)() const, void (ExportOptions::*set)(bool)) {
    AddKey(key, [this, get] { return Truth((this->*get)()); },
           [this, set](const Value& value) {
             bool flag = false;
             if (!TruthFrom(value, flag)) return false;
             (this->*set)(flag);
             return true;
           });
  };
  integer("embroideryFabric", &ExportOptions::embroideryFabric, &ExportOptions::setEmbroideryFabric);
  truth("identicalLines", &ExportOptions::identicalLines, &ExportOptions::setIdenticalLines);
  integer("lineType", &ExportOptions::lineType, &ExportOptions::setLineType);
  integer("stitchLength", &ExportOptions::stitchLength, &ExportOptions::setStitchLength);
  integer("satinWidth", &ExportOptions::satinWidth, &ExportOptions::setSatinWidth);
  integer("apqMethod", &ExportOptions::apqMethod, &ExportOptions::setApqMethod);
  integer("apqMargin", &ExportOptions::apqMargin, &ExportOptions::setApqMargin);
  truth("apqMatchPlacementLine", &ExportOptions::apqMatchPlacementLine, &ExportOptions::setApqMatchPlacementLine);
  integer("quiltDir", &ExportOptions::quiltDir, &ExportOptions::setQuiltDir);
  truth("quiltAsDrawn", &ExportOptions::quiltAsDrawn, &ExportOptions::setQuiltAsDrawn);
  integer("cutUse", &ExportOptions::cutUse, &ExportOptions::setCutUse);
  truth("cutAsDrawn", &ExportOptions::cutAsDrawn, &ExportOptions::setCutAsDrawn);
  // These keys are registered with a getter only, because their values are derived from other
  // options and cannot be assigned.
  AddKey("embroideryLineTypeIsDoubleOrQuad", [this] { return Truth(embroideryLineTypeIsDoubleOrQuad()); });
  AddKey("embroideryLineTypeIsSatin", [this] { return Truth(embroideryLineTypeIsSatin()); });
  AddKey("stitchLengthIn0p1mm", [this] { return Number(stitchLengthIn0p1mm()); });
  AddKey("satinWidthIn0p1mm", [this] { return Number(satinWidthIn0p1mm()); });
  AddKey("appliqueMarginIn0p1mm", [this] { return Number(appliqueMarginIn0p1mm()); });
}

void ExportOptions::getFromDefaults() {
  const Runtime::IUserDefaults& store = Runtime::StandardUserDefaults();
  // Values go through the setters rather than straight into the fields. Each fallback is what a
  // user without stored options gets.
  setEmbroideryFabric(ReadInteger(store, "eo_embroideryFabric", 1));
  setIdenticalLines(ReadBool(store, "eo_identicalLines", false));
  // A stored colour that is not three numbers has no components to read: white.
  const std::optional<DefaultsValue> rgb = store.Get("eo_embroideryRGB");
  setEmbroideryRGB(rgb && IsRGBColour(*rgb) ? *rgb : White());
  setLineType(ReadInteger(store, "eo_lineType", 1));
  setStitchLength(ReadInteger(store, "eo_stitchLength", 0));
  setSatinWidth(ReadInteger(store, "eo_satinWidth", 0));
  setApqMethod(ReadInteger(store, "eo_apqMethod", 0));
  // The fallback index 4 stands for 25 in the margin table, which is 2.5 mm.
  setApqMargin(ReadInteger(store, "eo_apqMargin", 4));
  setApqMatchPlacementLine(ReadBool(store, "eo_apqMatchPlacementLine", true));
  setQuiltDir(ReadInteger(store, "eo_quiltDir", 0));
  setQuiltAsDrawn(ReadBool(store, "eo_quiltAsDrawn", false));
  setCutUse(ReadInteger(store, "eo_cutUse", 0));
  setCutAsDrawn(ReadBool(store, "eo_cutAsDrawn", false));
}

void ExportOptions::synchronizeToDefaults() const {
  Runtime::IUserDefaults& store = Runtime::StandardUserDefaults();
  // The store keeps numbers as doubles: integers beyond 2^53 lose their last digits there.
  const auto integer = [&store](const char* key, std::int64_t value) {
    store.Set(key, DefaultsValue(static_cast<double>(value)));
  };
  integer("eo_embroideryFabric", m_embroideryFabric);
  store.Set("eo_identicalLines", DefaultsValue(m_identicalLines));
  // The colour is read through its getter to take the lock; the other fields are read directly.
  store.Set("eo_embroideryRGB", embroideryRGB());
  integer("eo_lineType", m_lineType);
  integer("eo_stitchLength", m_stitchLength);
  integer("eo_satinWidth", m_satinWidth);
  integer("eo_apqMethod", m_apqMethod);
  integer("eo_apqMargin", m_apqMargin);
  store.Set("eo_apqMatchPlacementLine", DefaultsValue(m_apqMatchPlacementLine));
  integer("eo_quiltDir", m_quiltDir);
  store.Set("eo_quiltAsDrawn", DefaultsValue(m_quiltAsDrawn));
  integer("eo_cutUse", m_cutUse);
  store.Set("eo_cutAsDrawn", DefaultsValue(m_cutAsDrawn));
}

DefaultsValue ExportOptions::embroideryRGB() const {
  std::lock_guard<std::mutex> lock(m_rgbLock);
  return m_embroideryRGB;
}

// The lock covers only the assignment. An observer that reads embroideryRGB() in response to
// either notice would otherwise deadlock on the same mutex.
void ExportOptions::setEmbroideryRGB(DefaultsValue value) {
  WillChangeValueForKey("embroideryRGB");
  {
    std::lock_guard<std::mutex> lock(m_rgbLock);
    m_embroideryRGB = std::move(value);
  }
  DidChangeValueForKey("embroideryRGB");
}

// Nothing changes between the paired notices, because these answers are computed on request. The
// pairs only make observers ask again.
void ExportOptions::bumpSynthesizedValues() {
  WillChangeValueForKey("embroideryLineTypeIsDoubleOrQuad");
  DidChangeValueForKey("embroideryLineTypeIsDoubleOrQuad");
  WillChangeValueForKey("embroideryLineTypeIsSatin");
  DidChangeValueForKey("embroideryLineTypeIsSatin");
}

void ExportOptions::bumpValueArrays() {
  static constexpr const char* kKeys[] = {"stitchLengthValues", "satinWidthValues", "appliqueMarginValues"};
  for (const char* key : kKeys) WillChangeValueForKey(key);
  {
    // The lists are only emptied here, and the next read rebuilds them. The lock ends before the
    // closing notices, since an observer fetching a list from its notice takes the same lock in
    // ListOf.
    std::lock_guard<std::mutex> lock(m_listLock);
    m_stitchLengthValues.clear();
    m_satinWidthValues.clear();
    m_appliqueMarginValues.clear();
  }
  for (const char* key : kKeys) DidChangeValueForKey(key);
}

ExportOptions::ValueList ExportOptions::setupValuesWithValues(const std::vector<std::uint32_t>& valuesIn0p1mm) {
  ValueList values;
  values.reserve(valuesIn0p1mm.size());
  for (const std::uint32_t value : valuesIn0p1mm) {
    values.push_back(KyvMeasurementValueInUI::makeWithValue(static_cast<std::int32_t>(value)));
  }
  return values;
}

// Builds the list on first use and returns a copy made under the lock, so a caller's list survives
// a later bumpValueArrays. Emptiness serves as the "not built" mark, which works because none of
// the tables is empty.
ExportOptions::ValueList ExportOptions::ListOf(ValueList& kept, const std::vector<std::uint32_t>& table) const {
  std::lock_guard<std::mutex> lock(m_listLock);
  if (kept.empty()) kept = setupValuesWithValues(table);
  return kept;
}

ExportOptions::ValueList ExportOptions::stitchLengthValues() const { return ListOf(m_stitchLengthValues, kStitchLengths); }
ExportOptions::ValueList ExportOptions::satinWidthValues() const { return ListOf(m_satinWidthValues, kSatinWidths); }
ExportOptions::ValueList ExportOptions::appliqueMarginValues() const {
  return ListOf(m_appliqueMarginValues, kAppliqueMargins);
}

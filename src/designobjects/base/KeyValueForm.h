#pragma once
// What every object's key-value form shares: the text of numbers, flags and point lists,
// the sub-trees of a thread, of fill density data and of the start and end index, and the
// "pointData" sub-tree of an object's own point groups. Numbers are formatted in the
// classic locale, so no desktop locale changes the decimal point.
#include <functional>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

#include "designobjects/base/FillDensityData.h"
#include "designobjects/base/KeyValueTreeWriter.h"
#include "designobjects/base/MyObject.h"
#include "zr4/emb/EmbThread.h"

namespace ShapeListObjects {

// Opens a scope and closes it under the same name when it goes, also when a nested write
// throws. Closing never throws out of the guard.
class KeyValueScope {
 public:
  KeyValueScope(IKeyValueTreeWriter& writer, std::string name);
  ~KeyValueScope();
  KeyValueScope(const KeyValueScope&) = delete;
  KeyValueScope& operator=(const KeyValueScope&) = delete;

 private:
  IKeyValueTreeWriter& m_writer;
  std::string m_name;
};

// Integers in decimal; floats as printf's %g (six significant digits); flags "1" and "0".
// 8-bit values are numbers, not characters.
template <class T>
std::string ToString(T value) {
  static_assert(std::is_arithmetic_v<T>, "ToString takes numbers and flags");
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "1" : "0";
  } else {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    if constexpr (sizeof(T) == 1) {
      text << static_cast<int>(value);
    } else {
      text << value;
    }
    return text.str();
  }
}

// The integer value of an enumerator, in decimal.
template <class E>
std::string ToStringE(E value) {
  static_assert(std::is_enum_v<E>, "ToStringE takes enumerations");
  return ToString(static_cast<std::underlying_type_t<E>>(value));
}

// "x,y;" for every point, the last included; empty for no points.
template <class It>
std::string PointArrayToString(It first, It last) {
  std::string text;
  for (; first != last; ++first) {
    text += ToString(static_cast<int>(first->x)) + "," + ToString(static_cast<int>(first->y)) + ";";
  }
  return text;
}

// "x,y,kind;" for every point, kinds read in step with the points.
template <class It, class KindIt>
std::string PointCornerArrayToString(It first, It last, KindIt kinds) {
  std::string text;
  for (; first != last; ++first, ++kinds) {
    text += ToString(static_cast<int>(first->x)) + "," + ToString(static_cast<int>(first->y)) +
            "," + ToString(static_cast<int>(*kinds)) + ";";
  }
  return text;
}

// The thread as a scope: its names, material, weight and blend, its colour runs, and its
// colour effect when it has one.
void WriteEmbThread(IKeyValueTreeWriter& writer, const std::string& name,
                    const KyvSoftware::Zr4::CEmbThread& thread);

// The markers of density data as a scope; the type and base density are the owner's keys.
void WriteDensityData2(IKeyValueTreeWriter& writer, const std::string& name,
                       const Properties::FillDensityData2& data);

// "startIndex" and "endIndex" into the current scope.
template <class Object>
void WriteStartEndIndex(IKeyValueTreeWriter& writer, const Object& object) {
  writer.WriteKeyValue("startIndex", ToString(static_cast<int>(object.GetStartIndex())));
  writer.WriteKeyValue("endIndex", ToString(static_cast<int>(object.GetEndIndex())));
}

using SelfPointFilter = std::function<bool(const std::string& group)>;

// False for the start and end index markers and for direction lines, which are not
// written as points.
bool StandardSelfPointFilter(const std::string& group);

// Receives an object's point groups and writes each non-empty one the filter passes as
// one pair; groups that other objects (the parts of a composite) report are skipped.
class WritePointEnumData : public MyObject::IEnumData {
 public:
  WritePointEnumData(IKeyValueTreeWriter& writer, const MyObject& object, SelfPointFilter filter);
  bool Enum(const char* group, const EnumData& data, MyObject* owner) override;

 private:
  IKeyValueTreeWriter& m_writer;
  const MyObject& m_object;
  SelfPointFilter m_filter;
};

// The object's own point groups as a scope; an empty filter passes every group. The
// object is not marked dirty.
void WriteSelfPointData(IKeyValueTreeWriter& writer, const std::string& name,
                        const MyObject& object, const SelfPointFilter& filter);

}  // namespace ShapeListObjects

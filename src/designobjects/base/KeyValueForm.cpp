/*
 * Describes threads, density data and point groups through the abstract tree writer, so the output
 * format is the writer's concern. Nesting follows C++ block structure: each KeyValueScope closes
 * its scope when its block ends, and guards in one block close in reverse order. Point groups
 * arrive through the object's read-only enumeration, and WritePointEnumData decides which of them
 * become pairs.
 */
#include "designobjects/base/KeyValueForm.h"

#include <cstring>

#include "zr4/emb/ColourEffects.h"

namespace ShapeListObjects {

using KyvSoftware::Zr4::CE_DualNeedle;
using KyvSoftware::Zr4::CE_PuffyFoam;
using KyvSoftware::Zr4::CE_TwinNeedle;
using KyvSoftware::Zr4::CE_WingNeedle;
using KyvSoftware::Zr4::CEmbThread;

// If OpenScope throws, the guard was never constructed and its destructor does not run, so no
// scope is closed that was not opened.
KeyValueScope::KeyValueScope(IKeyValueTreeWriter& writer, std::string name)
    : m_writer(writer), m_name(std::move(name)) {
  m_writer.OpenScope(m_name);
}

KeyValueScope::~KeyValueScope() {
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  try {
    m_writer.CloseScope(m_name);
  } catch (...) {
    // A guard may run while an exception is already on its way out.
  }
}

// Calls itself for the second thread of a dual or twin needle, so that thread is written in full,
// with a colour effect of its own if it has one.
void WriteEmbThread(IKeyValueTreeWriter& writer, const std::string& name, const CEmbThread& thread) {
  KeyValueScope scope(writer, name);
  writer.WriteKeyValue("manufacturerName", thread.manufacturerName);
  writer.WriteKeyValue("serialNumber", thread.serialNumber);
  writer.WriteKeyValue("nickName", thread.nickName);
  writer.WriteKeyValue("materialType", ToString(static_cast<unsigned>(thread.materialType)));
  writer.WriteKeyValue("threadWeight", ToString(static_cast<unsigned>(thread.threadWeight)));
  writer.WriteKeyValue("blend", ToString(static_cast<unsigned>(thread.blend)));
  {
    // The enclosing braces close "colours" before the effect is written; without them
    // "colourEffect" would be nested inside it.
    KeyValueScope colours(writer, "colours");
    for (std::size_t i = 0; i < thread.colours.size(); ++i) {
      KeyValueScope run(writer, ToString(static_cast<unsigned long>(i)));
      writer.WriteKeyValue("colour", ToString(thread.colours[i].colour));
      writer.WriteKeyValue("length", ToString(thread.colours[i].length));
    }
  }
  if (!thread.colourEffect) return;
  // Opened before the type is known, so an effect without details still shows up as an empty
  // scope.
  KeyValueScope effect(writer, "colourEffect");
  const auto* raw = thread.colourEffect.get();
  switch (raw->Type()) {
    case CE_DualNeedle::kType:
      if (const auto* dual = dynamic_cast<const CE_DualNeedle*>(raw)) {
        KeyValueScope sub(writer, "DualNeedle");
        WriteEmbThread(writer, "colour", dual->colour);
      }
      break;
    case CE_WingNeedle::kType:
      if (const auto* wing = dynamic_cast<const CE_WingNeedle*>(raw)) {
        KeyValueScope sub(writer, "WingNeedle");
        writer.WriteKeyValue("wingWidth", ToString(wing->wingWidth));
      }
      break;
    case CE_TwinNeedle::kType:
      if (const auto* twin = dynamic_cast<const CE_TwinNeedle*>(raw)) {
        KeyValueScope sub(writer, "TwinNeedle");
        WriteEmbThread(writer, "colour", twin->colour);
        writer.WriteKeyValue("distanceBetweenNeedles", ToString(twin->distanceBetweenNeedles));
      }
      break;
    case CE_PuffyFoam::kType:
      if (const auto* foam = dynamic_cast<const CE_PuffyFoam*>(raw)) {
        KeyValueScope sub(writer, "PuffyFoam");
        writer.WriteKeyValue("height", ToString(foam->height));
      }
      break;
    default:
      break;  // the cutwork and felting needles carry nothing to describe
  }
}

void WriteDensityData2(IKeyValueTreeWriter& writer, const std::string& name,
                       const Properties::FillDensityData2& data) {
  KeyValueScope scope(writer, name);
  writer.WriteKeyValue("count", ToString(static_cast<unsigned long>(data.markers.size())));
  KeyValueScope markers(writer, "markers");
  for (std::size_t i = 0; i < data.markers.size(); ++i) {
    const Properties::FillDensityMarker& marker = data.markers[i];
    KeyValueScope one(writer, ToString(static_cast<unsigned long>(i)));
    writer.WriteKeyValue("position", ToString(marker.position));
    writer.WriteKeyValue("halfWayPosition", ToString(marker.halfWayPosition));
    // This key and the thread are written whatever the data's type is. The density is the factor,
    // not the absolute value: 4 over a base of 2 stands for 8.
    writer.WriteKeyValue("singleColDensity", ToString(marker.density));
    WriteEmbThread(writer, "multiColThread", marker.thread);
  }
}

bool StandardSelfPointFilter(const std::string& group) {
  // The numbers are the lengths of the two prefixes. The dot belongs to the second, so
  // "directionLine.x" is refused while "directionLines" passes. A name shorter than a prefix
  // compares unequal and passes too.
  return group.compare(0, 13, "startEndIndex") != 0 && group.compare(0, 14, "directionLine.") != 0;
}

WritePointEnumData::WritePointEnumData(IKeyValueTreeWriter& writer, const MyObject& object,
                                       SelfPointFilter filter)
    : m_writer(writer), m_object(object), m_filter(std::move(filter)) {}

// Returns false on every path, which tells the enumeration that no point was changed.
bool WritePointEnumData::Enum(const char* group, const EnumData& data, MyObject* owner) {
  if (owner != &m_object) return false;
  const std::string name = group != nullptr ? group : "";
  if (m_filter && !m_filter(name)) return false;
  if (data.count == 0 || data.points == nullptr) return false;
  const PointI* first = data.points;
  const PointI* last = data.points + data.count;
  // Integer kinds take precedence when both kind arrays are present; with neither, the points are
  // written as plain "x,y;" items.
  if (data.intKinds != nullptr) {
    m_writer.WriteKeyValue(name, PointCornerArrayToString(first, last, data.intKinds));
  } else if (data.curveKinds != nullptr) {
    m_writer.WriteKeyValue(name, PointCornerArrayToString(first, last, data.curveKinds));
  } else {
    m_writer.WriteKeyValue(name, PointArrayToString(first, last));
  }
  return false;
}

void WriteSelfPointData(IKeyValueTreeWriter& writer, const std::string& name,
                        const MyObject& object, const SelfPointFilter& filter) {
  KeyValueScope scope(writer, name);
  WritePointEnumData receiver(writer, object, filter);
  // The null group name selects every group, leaving the choice to the receiver's owner and name
  // checks. Its answer is dropped because the read-only callback returns nothing.
  object.EnumPointDataRO(
      [&receiver](const char* group, const EnumData& data, MyObject* owner) {
        receiver.Enum(group, data, owner);
      },
      nullptr, EnumPointParameters());
}

}  // namespace ShapeListObjects

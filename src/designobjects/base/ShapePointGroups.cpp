#include "designobjects/base/ShapePointGroups.h"

#include <string>

namespace ShapeListObjects {

namespace {

bool EnumLine(const MyObject::EnumPointCallback& fn, MyObjPtsWithCorners& line, const char* name,
              EnumData::Type type, MyObject* object, ECornerizeLastPoints cornerize,
              std::uint32_t flags = EnumData::kShapePoints) {
  if (line.points.empty()) return false;
  line.CheckKinds();
  if (cornerize == eCornerizeLastPoints && line.kinds[line.points.size() - 1] == eCurvePoint) {
    line.kinds[line.points.size() - 1] = eCornerPoint;
  }
  EnumData data;
  data.points = line.points.data();
  data.curveKinds = line.kinds.data();
  data.count = static_cast<std::uint32_t>(line.points.size());
  data.type = type;
  data.flags = flags;
  return fn(name, data, object);
}

}  // namespace

bool EnumDataOutline(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, const char* name,
                     EnumData::Type type, MyObject* object, ECornerizeLastPoints cornerize) {
  if (shape == nullptr || !shape->outline) return false;
  return EnumLine(fn, *shape->outline, name, type, object, cornerize);
}

bool EnumDataHoles(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, const char* name,
                   EnumData::Type type, MyObject* object, ECornerizeLastPoints cornerize) {
  if (shape == nullptr || shape->holes.empty()) return false;
  bool any = false;
  for (std::size_t i = 0; i < shape->holes.size(); ++i) {
    if (EnumDataHole(fn, shape, static_cast<int>(i), name, type, object, cornerize)) any = true;
  }
  return any;
}

bool EnumDataHole(MyObject::EnumPointCallback fn, MyObjShapeWithHoles* shape, int index,
                  const char* name, EnumData::Type type, MyObject* object,
                  ECornerizeLastPoints cornerize) {
  if (shape == nullptr || index < 0 || static_cast<std::size_t>(index) >= shape->holes.size()) {
    return false;
  }
  const std::string group = std::string(name != nullptr ? name : "") + "." + std::to_string(index);
  return EnumLine(fn, shape->holes[static_cast<std::size_t>(index)], group.c_str(), type, object,
                  cornerize);
}

bool EnumDataFnWithExactSearch(MyObject::EnumPointCallback fn, Private::MyObjMultiLines* lines,
                               const char* baseName, const char* searchName, EnumData::Type type,
                               std::uint32_t flags, MyObject* object,
                               ECornerizeLastPoints cornerize) {
  if (lines == nullptr || lines->lines.empty()) return false;
  const std::string base = baseName != nullptr ? baseName : "";
  const std::string search = searchName != nullptr ? searchName : "";
  bool any = false;
  for (std::size_t i = 0; i < lines->lines.size(); ++i) {
    const std::string group = base + "." + std::to_string(i);
    if (!search.empty() && search != group) continue;
    if (EnumLine(fn, lines->lines[i], group.c_str(), type, object, cornerize, flags)) any = true;
  }
  return any;
}

}  // namespace ShapeListObjects

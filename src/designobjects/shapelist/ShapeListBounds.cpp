/*
 * Measures the extent of a shape list by feeding each object's point groups to a receiver that
 * keeps a running minimum and maximum. The rectangle comes from the bare points, while width and
 * height go through Extent, which widens two legacy circle types by their radius, so the answers
 * can differ for a list with such circles. Entries without an object are skipped, and start values
 * with the minimum above the maximum mark a list that gave no point.
 */
#include "designobjects/shapelist/ShapeListBounds.h"

#include <algorithm>
#include <cmath>

#include "maths/PlanarGeometry.h"

namespace ShapeListObjects {

using KyvSoftware::CommonTypes::RectI;

// Groups that do not qualify leave the rectangle alone, so the start values survive when there is
// no shape point.
bool EnumForSimpleBounds::Enum(const char*, const EnumData& data, MyObject*) {
  if ((data.flags & EnumData::kShapePoints) == 0 || data.points == nullptr || data.count == 0)
    return false;
  const RectI r = KyvSoftware::Maths::GetBoundingRectangle(data.points, static_cast<int>(data.count));
  minX = std::min(minX, r.left);
  minY = std::min(minY, r.top);
  maxX = std::max(maxX, r.right);
  maxY = std::max(maxY, r.bottom);
  return false;
}

namespace {

// Receives one object's groups and widens [min, max] along one axis.
class ExtentReceiver : public MyObject::IEnumData {
 public:
  ExtentReceiver(bool alongX, const MyObject& object) : m_alongX(alongX), m_object(object) {}

  bool Enum(const char*, const EnumData& data, MyObject*) override {
    if ((data.flags & EnumData::kShapePoints) == 0 || data.points == nullptr) return false;
    const ObjectTypes type = m_object.ObjectName();
    const bool circleStitch = type == eLegacyCircleStitch && data.count == 2;
    const bool circleColumn = type == eLegacyCircleColumn && data.count == 3;
    if (circleStitch || circleColumn) {
      const PointI& centre = data.points[0];
      // The radius point is the second one of a circle stitch but the third one of a circle
      // column. With the centre at x 100 and a distance of 20.6, r is 21 and the circle counts
      // from 79 to 121.
      const double distance = KyvSoftware::Maths::DistanceBetween2Points(
          centre, data.points[circleStitch ? 1 : 2]);
      const int r = static_cast<int>(std::trunc(distance + 0.5));  // a distance is never negative
      Widen(Along(centre) - r);
      Widen(Along(centre) + r);
      return false;
    }
    for (std::uint32_t i = 0; i < data.count; ++i) Widen(Along(data.points[i]));
    return false;
  }

  int minimum = 1073741823;
  int maximum = -1073741823;

 private:
  int Along(const PointI& p) const { return m_alongX ? p.x : p.y; }
  void Widen(int v) {
    minimum = std::min(minimum, v);
    maximum = std::max(maximum, v);
  }

  bool m_alongX;
  const MyObject& m_object;
};

int Extent(const CShapeList& list, bool alongX, int* minOut, int* maxOut) {
  int minimum = 1073741823;
  int maximum = -1073741823;
  for (const CShapeList::Entry& entry : list) {
    if (entry == nullptr || entry->object == nullptr) continue;
    // The receiver is tied to one object, whose type decides how points are read, so the running
    // extremes are carried in and back out.
    ExtentReceiver receiver(alongX, *entry->object);
    receiver.minimum = minimum;
    receiver.maximum = maximum;
    entry->object->EnumPointData(receiver, "", EnumPointParameters());
    minimum = receiver.minimum;
    maximum = receiver.maximum;
  }
  if (minOut != nullptr) *minOut = minimum;
  if (maxOut != nullptr) *maxOut = maximum;
  // In 64 bits: the empty list's -2147483646 is in range, a hostile extent may not be.
  return static_cast<int>(static_cast<long long>(maximum) - minimum);
}

}  // namespace

namespace Helpers {

KyvSoftware::optional<RectI> GetBoundingRect(CShapeList& list) {
  EnumForSimpleBounds receiver;
  for (const CShapeList::Entry& entry : list) {
    if (entry == nullptr || entry->object == nullptr) continue;
    entry->object->EnumPointData(receiver, "", EnumPointParameters());
  }
  // Both axes are widened together, so testing x is enough. Without a point the difference is
  // -536870912 - 536870911 = -1073741823; a single point gives 0 and still makes a rectangle.
  if (static_cast<long long>(receiver.maxX) - receiver.minX < 0) return {};
  return RectI{receiver.minX, receiver.minY, receiver.maxX, receiver.maxY};
}

int GetShapeListWidth(const CShapeList& list, int* minOut, int* maxOut) {
  return Extent(list, true, minOut, maxOut);
}

int GetShapeListHeight(const CShapeList& list, int* minOut, int* maxOut) {
  return Extent(list, false, minOut, maxOut);
}

}  // namespace Helpers

}  // namespace ShapeListObjects

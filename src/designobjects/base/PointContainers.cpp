/*
 * Keeps the point lists of design objects and moves them to and from an archive. A shape and a
 * group of lines are built from MyObjPtsWithCorners, and their Serialize methods call that of each
 * list in turn. One Serialize serves both directions: writing checks the kinds before the first
 * byte goes out, and reading checks stored counts against the remaining bytes, fills temporaries
 * and changes the object only once everything has been read. The edit methods rely on points and
 * kinds staying parallel, and they answer false when they refuse.
 */
#include "designobjects/base/PointContainers.h"

#include <cmath>
#include <stdexcept>

#include "designobjects/base/PointArchive.h"
#include "designobjects/base/PointSetting.h"
#include "maths/Rounding.h"

namespace ShapeListObjects {

using KyvSoftware::CBaseArchiver;
using KyvSoftware::Maths::RoundHalfAwayFromZero;

namespace {

bool IsBezierKind(ECurvePointType kind) { return kind >= eBezierControl && kind <= eBezierSymmetric; }

// Truncation toward zero that saturates instead of overflowing; NaN gives INT_MIN.
int TruncateSaturated(double v) {
  // The limits are tested before the cast because converting an out-of-range double to int is
  // undefined. The second test is written as a negation so that NaN, for which any ordered
  // comparison is false, falls into it too.
  if (v >= 2147483647.0) return INT32_MAX;
  if (!(v > -2147483648.0)) return INT32_MIN;
  return static_cast<int>(v);
}

// Reads a point count (stored as 32 bits, read signed) and checks that the data can
// hold that many points of minimumBytes each.
std::size_t ReadPointCount(CBaseArchiver& archiver, unsigned minimumBytes) {
  // A stored FFFFFFFF reads as -1 and is rejected as negative. With 10 bytes left and 3 bytes per
  // point, a count of 3 passes and 4 throws, before memory is allocated for it.
  const std::int32_t count = ReadFieldChecked<std::int32_t>(archiver);
  CheckCountFits(archiver, count, minimumBytes);
  return static_cast<std::size_t>(count);
}

// These four bytes are written even for an empty list, which is why readers can assume at least
// four bytes per hole or line.
void WriteCount(CBaseArchiver& archiver, std::size_t count) {
  archiver << static_cast<std::uint32_t>(count);
}

}  // namespace

// ---- MyObjPts

std::vector<PointI> MyObjPts::GetScaledPoints(double sx, double sy) const {
  std::vector<PointI> scaled;
  scaled.reserve(points.size());
  for (const PointI& p : points) {
    scaled.push_back({RoundHalfAwayFromZero(p.x * sx), RoundHalfAwayFromZero(p.y * sy)});
  }
  return scaled;
}

void MyObjPts::Serialize(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    WriteCount(archiver, points.size());
    for (const PointI& p : points) {
      WriteVarintCoordinate(archiver, p.x);
      WriteVarintCoordinate(archiver, p.y);
    }
    return;
  }
  // A point takes at least two bytes, one for each varint. The old points stay in place if a read
  // throws halfway.
  std::vector<PointI> read(ReadPointCount(archiver, 2));
  for (PointI& p : read) {
    p.x = ReadVarintCoordinate(archiver);
    p.y = ReadVarintCoordinate(archiver);
  }
  points = std::move(read);
}

// ---- MyObjPtsWithCorners

MyObjPtsWithCorners::MyObjPtsWithCorners(const PointI* source, PointTypeView sourceKinds,
                                         std::size_t count) {
  points.assign(source, source + count);
  kinds.reserve(count);
  for (std::size_t i = 0; i < count; ++i) kinds.push_back(sourceKinds[i]);
}

// Only a shortage of kinds throws; surplus kinds are tolerated and not written. The check is
// needed because both vectors can be changed from outside independently.
void MyObjPtsWithCorners::CheckKinds() const {
  if (kinds.size() < points.size()) throw std::out_of_range("Bad access in MyObjPtsWithCorners");
}

void MyObjPtsWithCorners::Serialize(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    CheckKinds();
    WriteCount(archiver, points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      WriteVarintCoordinate(archiver, points[i].x);
      WriteVarintCoordinate(archiver, points[i].y);
      // Only the low eight bits of a kind are stored. Reading takes the byte back as it is,
      // without checking that it names a known kind.
      archiver << static_cast<std::uint8_t>(kinds[i] & 0xFF);
    }
    return;
  }
  // The minimum of three bytes is one for each coordinate and one for the kind.
  const std::size_t count = ReadPointCount(archiver, 3);
  std::vector<PointI> readPoints(count);
  std::vector<ECurvePointType> readKinds(count);
  for (std::size_t i = 0; i < count; ++i) {
    readPoints[i].x = ReadVarintCoordinate(archiver);
    readPoints[i].y = ReadVarintCoordinate(archiver);
    readKinds[i] = static_cast<ECurvePointType>(ReadFieldChecked<std::uint8_t>(archiver));
  }
  points = std::move(readPoints);
  kinds = std::move(readKinds);
}

// Gives an offset of the wanted length at right angles to the line between the two neighbours of a
// point. For neighbours (0,0) and (3,4) and distance 10, dx = 3, dy = -4 and k = 2, so the result
// is (-8, 6).
PointI MyObjPtsWithCorners::PerpendicularAt(unsigned index, double distance) const {
  // The fallback when no direction can be found: the rounded distance along x, so 2.6 gives (3,
  // 0).
  const PointI along{TruncateSaturated(distance + 0.5), 0};
  const std::size_t n = points.size();
  if (n < 2 || index >= n) return along;
  // Neighbours wrap around, so point 0 has the last point before it. In a list of two points both
  // neighbours are the same point, and the fallback is returned.
  const PointI& previous = points[(n + index - 1) % n];
  const PointI& next = points[(index + 1) % n];
  // Equal neighbours would make the length 0 and the division below meaningless.
  if (previous == next) return along;
  // In 64 bits: the differences of far-apart 32-bit coordinates overflow an int.
  const double dx = static_cast<double>(static_cast<std::int64_t>(next.x) - previous.x);
  const double dy = static_cast<double>(static_cast<std::int64_t>(previous.y) - next.y);
  const double k = distance / std::sqrt(dx * dx + dy * dy);
  return {RoundHalfAwayFromZero(dy * k), RoundHalfAwayFromZero(dx * k)};
}

bool MyObjPtsWithCorners::InsertPoint_Checked(unsigned index, PointI point, ECurvePointType kind,
                                              bool closed) {
  CheckKinds();
  const std::size_t n = points.size();
  if (index > n) return false;
  // The kind at the insertion position decides; an append has none there, so the first kind speaks
  // for the list. An empty list takes the plain insert.
  const bool bezier = (index < n && IsBezierKind(kinds[index])) ||
                      (index == n && n > 0 && IsBezierKind(kinds[0]));
  if (bezier) return InsertPoint_KyvBezierCurve(index, point, kind, closed);
  points.insert(points.begin() + index, point);
  kinds.insert(kinds.begin() + index, kind);
  return true;
}

bool MyObjPtsWithCorners::InsertPoint_KyvBezierCurve(unsigned index, PointI point,
                                                     ECurvePointType kind, bool closed) {
  CheckKinds();
  if (index < 3) return false;
  // Rounds down to a triple boundary, so index 7 inserts at 6.
  const std::size_t at = 3 * (static_cast<std::size_t>(index) / 3);
  if (at > points.size()) return false;
  // All three new entries start at the same place. The middle one, at + 1, is the anchor, and the
  // conversion below is asked to give it the requested kind.
  points.insert(points.begin() + static_cast<std::ptrdiff_t>(at), 3, point);
  const ECurvePointType triple[] = {eBezierControl, eBezierSmooth, eBezierControl};
  kinds.insert(kinds.begin() + static_cast<std::ptrdiff_t>(at), std::begin(triple), std::end(triple));
  // A false answer from here does not mean an unchanged list: the insertion has already happened,
  // so a caller that needs the old state must keep a copy.
  return RIR_ConvertPointsTo(points.data(), kinds.data(), points.size(), closed, at + 1, kind);
}

// ---- MyObjShapeWithHoles

MyObjShapeWithHoles::MyObjShapeWithHoles(const MyObjShapeWithHoles& other)
    : outline(other.outline ? std::make_unique<MyObjPtsWithCorners>(*other.outline) : nullptr),
      holes(other.holes),
      startIndex(other.startIndex),
      endIndex(other.endIndex) {}

MyObjShapeWithHoles& MyObjShapeWithHoles::operator=(const MyObjShapeWithHoles& other) {
  // Copying into a local first leaves this shape as it was if an allocation throws. The assignment
  // from the local needs the class's move assignment; without one it would call this operator
  // again without end.
  if (this != &other) {
    MyObjShapeWithHoles copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The copy is finished before the old outline is destroyed, so line may be the current outline
// itself. Pointers to the old one are invalid afterwards.
void MyObjShapeWithHoles::SetOutline(const MyObjPtsWithCorners& line) {
  outline = std::make_unique<MyObjPtsWithCorners>(line);
}

bool MyObjShapeWithHoles::SetHole(int index, const MyObjPtsWithCorners& hole) {
  if (index < 0 || static_cast<std::size_t>(index) >= holes.size()) return false;
  MyObjPtsWithCorners& target = holes[static_cast<std::size_t>(index)];
  if (&target != &hole) target = hole;
  return true;
}

void MyObjShapeWithHoles::AddHole(const MyObjPtsWithCorners& hole) { holes.push_back(hole); }

// Later holes move down by one, so what was "hole.3" answers to "hole.2" after hole 1 is removed.
bool MyObjShapeWithHoles::RemoveHole(unsigned index) {
  if (index >= holes.size()) return false;
  holes.erase(holes.begin() + index);
  return true;
}

// Takes over the outline and holes but leaves startIndex and endIndex as they are.
void MyObjShapeWithHoles::CopyHoleData(const MyObjShapeWithHoles* source) {
  if (source == nullptr || source == this) return;
  outline = source->outline ? std::make_unique<MyObjPtsWithCorners>(*source->outline) : nullptr;
  holes = source->holes;
}

// The pointers refer into this shape and hold only until its outline or holes change. Without an
// outline the first entry is a hole.
std::vector<const MyObjPtsWithCorners*> MyObjShapeWithHoles::OutlineAndHoles() const {
  std::vector<const MyObjPtsWithCorners*> lines;
  lines.reserve(holes.size() + 1);
  if (outline) lines.push_back(outline.get());
  for (const MyObjPtsWithCorners& hole : holes) lines.push_back(&hole);
  return lines;
}

void MyObjShapeWithHoles::Serialize(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    // Nothing goes out when any line would fail halfway.
    for (const MyObjPtsWithCorners* line : OutlineAndHoles()) line->CheckKinds();
    if (outline) {
      outline->Serialize(archiver);
      WriteCount(archiver, holes.size());
      for (MyObjPtsWithCorners& hole : holes) hole.Serialize(archiver);
    } else {
      // Holes without an outline are not written: the shape reads back empty.
      MyObjPtsWithCorners().Serialize(archiver);
      WriteCount(archiver, 0);
    }
    // Written unsigned and read back signed with the same 32 bits, so a negative index survives
    // the round trip.
    archiver << static_cast<std::uint32_t>(startIndex) << static_cast<std::uint32_t>(endIndex);
    return;
  }
  // Reading always creates an outline, so a shape written without one comes back with an outline
  // of zero points, not with a null one.
  auto readOutline = std::make_unique<MyObjPtsWithCorners>();
  readOutline->Serialize(archiver);
  const std::uint32_t holeCount = ReadFieldChecked<std::uint32_t>(archiver);
  CheckCountFits(archiver, holeCount, 4);  // a hole is at least its point count
  std::vector<MyObjPtsWithCorners> readHoles(holeCount);
  for (MyObjPtsWithCorners& hole : readHoles) hole.Serialize(archiver);
  const std::int32_t readStart = ReadFieldChecked<std::int32_t>(archiver);
  const std::int32_t readEnd = ReadFieldChecked<std::int32_t>(archiver);
  outline = std::move(readOutline);
  holes = std::move(readHoles);
  startIndex = readStart;
  endIndex = readEnd;
}

// ---- MyObjMultiLines

namespace Private {

namespace {

bool AcceptsLine(const PointI* points, const ECurvePointType* kinds, int count,
                 EIsKyvBezierCurveAllowed allowed) {
  if (count < 0 || (count > 0 && points == nullptr)) return false;
  // Where Bezier lines are allowed, an empty line passes too. Otherwise a line needs kinds, at
  // least one point and a first kind that is not Bezier.
  if (allowed != eBezierNotAllowed) return true;
  return kinds != nullptr && count != 0 && !IsBezierKind(kinds[0]);
}

MyObjPtsWithCorners MakeLine(const PointI* points, const ECurvePointType* kinds, int count) {
  PointTypeView view;
  view.curveKinds = kinds;
  return MyObjPtsWithCorners(points, view, static_cast<std::size_t>(count));
}

}  // namespace

void MyObjMultiLines::CopyTo(MyObjMultiLines& destination) const {
  if (&destination == this) return;
  destination.lines = lines;
}

bool MyObjMultiLines::AddLine(const PointI* points, const ECurvePointType* kinds, int count,
                              EIsKyvBezierCurveAllowed allowed) {
  if (!AcceptsLine(points, kinds, count, allowed)) return false;
  lines.push_back(MakeLine(points, kinds, count));
  return true;
}

bool MyObjMultiLines::ReplaceLine(unsigned index, const PointI* points,
                                  const ECurvePointType* kinds, int count,
                                  EIsKyvBezierCurveAllowed allowed) {
  if (index >= lines.size() || !AcceptsLine(points, kinds, count, allowed)) return false;
  lines[index] = MakeLine(points, kinds, count);
  return true;
}

bool MyObjMultiLines::RemoveLine(unsigned index) {
  if (index >= lines.size()) return false;
  lines.erase(lines.begin() + index);
  return true;
}

void MyObjMultiLines::Serialize(CBaseArchiver& archiver, ReadSchemaType schema) {
  if (archiver.IsStoring()) {
    for (const MyObjPtsWithCorners& line : lines) line.CheckKinds();
    WriteCount(archiver, lines.size());
    for (MyObjPtsWithCorners& line : lines) line.Serialize(archiver);
    return;
  }
  // Only schema 0 can be read; any other is rejected before a byte is taken. Writing does not look
  // at the schema.
  if (schema != 0) throw CBaseArchiver::BadSchema{};
  const std::uint32_t lineCount = ReadFieldChecked<std::uint32_t>(archiver);
  CheckCountFits(archiver, lineCount, 4);  // a line is at least its point count
  std::vector<MyObjPtsWithCorners> read;
  for (std::uint32_t i = 0; i < lineCount; ++i) {
    MyObjPtsWithCorners line;
    line.Serialize(archiver);
    // Empty lines are read, to keep the archive position right, but dropped: three stored lines of
    // which one is empty give two.
    if (!line.points.empty()) read.push_back(std::move(line));
  }
  // Unlike the other containers, reading appends to the lines already present, so a caller who
  // wants just the stored ones must start with an empty group.
  lines.insert(lines.end(), std::make_move_iterator(read.begin()),
               std::make_move_iterator(read.end()));
}

}  // namespace Private

}  // namespace ShapeListObjects

#include "designobjects/databases/BorderDatabase.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "designobjects/base/PointArchive.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/SettingsProviderSingleton.h"
#include "maths/PlanarGeometry.h"

namespace KyvSoftware::Databases {

namespace {

using ShapeListObjects::CheckCountFits;
using ShapeListObjects::ReadFieldChecked;

constexpr char kMagic[13] = "KYV_BrdrShps";  // with its NUL
constexpr std::uint16_t kVersion0200 = 0x0200;
constexpr std::uint16_t kVersion0300 = 0x0300;

// Smallest stored sizes, for checking counts against the bytes left.
constexpr unsigned kMinShape0200 = 4;   // point count only
constexpr unsigned kMinShape0300 = 13;  // point count, has-centre, scale
constexpr unsigned kMinPoint0200 = 18;  // x, y, corner, has-centre, scale
constexpr unsigned kMinPoint0300 = 9;   // x, y, corner
constexpr unsigned kAttachmentPoint = 8;

std::uint8_t CornerAt(const CBorderShape& shape, std::size_t i) {
  return i < shape.corners.size() && shape.corners[i] != 0 ? 1 : 0;
}

PointI ReadPoint(CBaseArchiver& archiver) {
  PointI point;
  point.x = ReadFieldChecked<std::int32_t>(archiver);
  point.y = ReadFieldChecked<std::int32_t>(archiver);
  return point;
}

void ReadCornerPoint(CBorderShape& shape, CBaseArchiver& archiver) {
  shape.points.push_back(ReadPoint(archiver));
  shape.corners.push_back(ReadFieldChecked<std::uint8_t>(archiver) != 0 ? 1 : 0);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Centre and scale go with every point, so a shape without points loses them.
void Write0200(const CBorderShape& shape, CBaseArchiver& archiver) {
  archiver << static_cast<std::uint32_t>(shape.points.size());
  const std::uint8_t hasCentre = shape.centre.has_value() ? 1 : 0;
  for (std::size_t i = 0; i < shape.points.size(); ++i) {
    archiver << shape.points[i].x << shape.points[i].y << CornerAt(shape, i) << hasCentre;
    if (hasCentre) archiver << shape.centre->x << shape.centre->y;
    archiver << shape.scale;
  }
}

void Write0300(const CBorderShape& shape, CBaseArchiver& archiver) {
  archiver << static_cast<std::uint32_t>(shape.points.size());
  archiver << static_cast<std::uint8_t>(shape.centre.has_value() ? 1 : 0);
  if (shape.centre.has_value()) archiver << shape.centre->x << shape.centre->y;
  archiver << shape.scale;
  for (std::size_t i = 0; i < shape.points.size(); ++i)
    archiver << shape.points[i].x << shape.points[i].y << CornerAt(shape, i);
  archiver << static_cast<std::uint8_t>(shape.attachment.has_value() ? 1 : 0);
  if (!shape.attachment.has_value()) return;
  for (std::uint32_t value : shape.attachment->values) archiver << value;
  archiver << static_cast<std::uint32_t>(shape.attachment->points.size());
  for (const PointF& point : shape.attachment->points) archiver << point.x << point.y;
}

}  // namespace

SizeI CBorderShape::GetBoundingSize() const {
  if (points.size() < 2) return {1, 1};
  const CommonTypes::RectI box =
      Maths::GetBoundingRectangle(points.data(), static_cast<int>(points.size()));
  return {box.right - box.left, box.bottom - box.top};
}

void CBorderShape::Serialize_0200(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    Write0200(*this, archiver);
    return;
  }
  *this = CBorderShape();
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  CheckCountFits(archiver, count, kMinPoint0200);
  points.reserve(count);
  corners.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ReadCornerPoint(*this, archiver);
    if (ReadFieldChecked<std::uint8_t>(archiver) != 0) {
      centre = ReadPoint(archiver);
    } else {
      centre.reset();
    }
    scale = ReadFieldChecked<double>(archiver);
  }
}

void CBorderShape::Serialize_0300(CBaseArchiver& archiver) {
  if (archiver.IsStoring()) {
    Write0300(*this, archiver);
    return;
  }
  *this = CBorderShape();
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  if (ReadFieldChecked<std::uint8_t>(archiver) != 0) centre = ReadPoint(archiver);
  scale = ReadFieldChecked<double>(archiver);
  CheckCountFits(archiver, count, kMinPoint0300);
  points.reserve(count);
  corners.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ReadCornerPoint(*this, archiver);
  }
  // Files that end right after the last point were written before attachments existed.
  if (archiver.BytesRemaining() == 0) return;
  if (ReadFieldChecked<std::uint8_t>(archiver) == 0) return;
  BorderShapeAttachment read;
  for (std::uint32_t& value : read.values) value = ReadFieldChecked<std::uint32_t>(archiver);
  const std::uint32_t pointCount = ReadFieldChecked<std::uint32_t>(archiver);
  CheckCountFits(archiver, pointCount, kAttachmentPoint);
  read.points.reserve(pointCount);
  for (std::uint32_t i = 0; i < pointCount; ++i) {
    PointF point;
    point.x = ReadFieldChecked<float>(archiver);
    point.y = ReadFieldChecked<float>(archiver);
    read.points.push_back(point);
  }
  attachment = std::move(read);
}

CBorderDatabase::ShapePtr CBorderDatabase::ObArrayAccessor::operator[](std::size_t index) const {
  return m_store.m_shapes.at(index);
}

CBorderDatabase::Lock::Lock() : CriticalSectionLock(BorderShapesCS()) {}

CBorderDatabase* CBorderDatabase::Lock::get() {
  static CBorderDatabase* const store = [] {
    static CBorderDatabase instance;
    instance.Load();
    return &instance;
  }();
  return store;
}

CBorderDatabase::CBorderDatabase() = default;
CBorderDatabase::~CBorderDatabase() = default;

std::uint32_t CBorderDatabase::Load() { return LoadFromSettingsKey("BorderShapes"); }

std::uint32_t CBorderDatabase::LoadVetrix() { return LoadFromSettingsKey("VetrixShapes"); }

std::uint32_t CBorderDatabase::LoadFromSettingsKey(const char* key) {
  std::wstring path;
  {
    SettingsProvider::Singleton::Lock lock;
    SettingsProvider::ISettingsProvider* provider = lock.get();
    const wchar_t* found = provider != nullptr ? provider->GetSystemFilePathW(key) : nullptr;
    if (found != nullptr) path = found;
  }
  if (path.empty()) return kNothingDone;
  return Load(path.c_str());
}

std::uint32_t CBorderDatabase::Load(const wchar_t* path) {
  if (path == nullptr) return kNothingDone;
  std::unique_ptr<std::FILE, FileCloser> file(wfopen(path, L"rb"));
  if (!file) return kNothingDone;
  return Load(file.get());
}

std::uint32_t CBorderDatabase::Load(std::FILE* file) {
  if (file == nullptr) return kNothingDone;
  try {
    Archivers::FileStreamRW<> stream(file, false);
    CBaseArchiver archiver(&stream, false);
    return Serialize(archiver, kVersion0300);
  } catch (...) {
    return kNotBorderShapes;
  }
}

std::uint32_t CBorderDatabase::Load(CBaseArchiver& archiver) {
  try {
    return Serialize(archiver, kVersion0300);
  } catch (...) {
    return kNotBorderShapes;
  }
}

std::uint32_t CBorderDatabase::Save(CBaseArchiver& archiver, unsigned short version) {
  if (!archiver.IsStoring()) return kNothingDone;
  return Serialize(archiver, version);
}

std::uint32_t CBorderDatabase::Serialize(CBaseArchiver& archiver) {
  return Serialize(archiver, kVersion0300);
}

std::uint32_t CBorderDatabase::Serialize(CBaseArchiver& archiver,
                                         optional<unsigned short> version) {
  return archiver.IsStoring() ? Write(archiver, version) : Read(archiver);
}

std::uint32_t CBorderDatabase::Write(CBaseArchiver& archiver, optional<unsigned short> version) {
  archiver.Write(sizeof kMagic, kMagic);
  const std::uint16_t form = version.has_value() ? *version : kVersion0300;
  if (form != kVersion0200 && form != kVersion0300) return kVersionRefused;
  archiver << form;
  // Empty slots, left by a failed read, have nothing to write; the count says what follows.
  const auto written = static_cast<std::uint32_t>(
      std::count_if(m_shapes.begin(), m_shapes.end(), [](const ShapePtr& s) { return s != nullptr; }));
  archiver << written;
  for (const ShapePtr& shape : m_shapes) {
    if (shape == nullptr) continue;
    if (form == kVersion0200)
      Write0200(*shape, archiver);
    else
      Write0300(*shape, archiver);
  }
  return kSuccess;
}

std::uint32_t CBorderDatabase::Read(CBaseArchiver& archiver) {
  char magic[sizeof kMagic] = {};
  archiver.Read(sizeof magic, magic);
  if (std::strncmp(magic, kMagic, sizeof kMagic) != 0) return kNotBorderShapes;
  const std::uint16_t version = ReadFieldChecked<std::uint16_t>(archiver);
  // Only the two forms this reader knows are taken; any other version would have it read
  // nothing for each of up to four billion shapes and report success.
  if (version != kVersion0200 && version != kVersion0300) return kVersionRefused;
  const std::uint32_t count = ReadFieldChecked<std::uint32_t>(archiver);
  CheckCountFits(archiver, count, version == kVersion0200 ? kMinShape0200 : kMinShape0300);
  // Every slot starts empty, so a read that fails part-way leaves no stale shape behind.
  m_shapes.assign(count, nullptr);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto shape = std::make_shared<CBorderShape>();
    if (version == kVersion0200)
      shape->Serialize_0200(archiver);
    else
      shape->Serialize_0300(archiver);
    m_shapes[i] = std::move(shape);
  }
  return kSuccess;
}

CBorderDatabase::ShapePtr CBorderDatabase::GetItem(unsigned index) const {
  return index < m_shapes.size() ? m_shapes[index] : nullptr;
}

void CBorderDatabase::RemoveAt(std::size_t index) {
  if (index >= m_shapes.size()) throw std::out_of_range("border shape index beyond the store");
  if (m_shapes[index] == nullptr) return;
  m_shapes.erase(m_shapes.begin() + static_cast<std::ptrdiff_t>(index));
}

void CBorderDatabase::RemoveCurvedShapes() {
  std::erase_if(m_shapes, [](const ShapePtr& shape) {
    return shape == nullptr ||
           std::any_of(shape->corners.begin(), shape->corners.end(),
                       [](std::uint8_t corner) { return corner == 0; });
  });
}

void CBorderDatabase::AddShape(ShapePtr shape) { m_shapes.push_back(std::move(shape)); }

CriticalSection& BorderShapesCS() {
  static CriticalSection section;
  return section;
}

void LoadWithTestShapes(CBorderDatabase& store) {
  auto rectangle = std::make_shared<CBorderShape>();
  rectangle->points = {{1001, 1909}, {94, 1909}, {94, 95}, {1905, 95}, {1905, 1909}, {1001, 1909}};
  rectangle->corners.assign(rectangle->points.size(), 1);
  rectangle->scale = 1.2;
  store.AddShape(std::move(rectangle));

  auto round = std::make_shared<CBorderShape>();
  round->points = {{922, 1628}, {782, 1628}, {642, 1604},  {508, 1553},  {387, 1479},  {278, 1384},
                   {188, 1267}, {123, 1139}, {81, 999},    {67, 850},    {79, 704},    {121, 563},
                   {187, 432},  {275, 317},  {383, 221},   {506, 147},   {638, 96},    {777, 70},
                   {919, 70},   {1059, 96},  {1191, 146},  {1313, 219},  {1421, 315},  {1510, 431},
                   {1576, 561}, {1617, 702}, {1631, 845},  {1618, 993},  {1577, 1135}, {1511, 1265},
                   {1423, 1380}, {1316, 1476}, {1192, 1551}, {1061, 1600}, {984, 1619}, {922, 1628}};
  round->corners.assign(round->points.size(), 0);
  round->scale = 1.0;
  store.AddShape(std::move(round));
}

}  // namespace KyvSoftware::Databases

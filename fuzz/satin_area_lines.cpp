// Satin areas from outside data: direction-line records as the satin-area object stores
// them, over a small outline, through validation and every stitching pass. Nothing may
// crash or hang, and every record read must write back to the same 56 bytes.
//
// Bytes: flags (bit 0 zig-zag underlay, bit 1 edge walk, bit 2 curve sections), then
// compensation, density, stitch length (signed bytes), start index, end index, point
// count, the points as signed (x, y) byte pairs in steps of 8 units, and 56-byte lines.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designobjects/satinarea/SatinArea.h"
#include "designobjects/satinarea/SatinAreaStitcher.h"
#include "fundamentals/BaseArchiver.h"

using namespace ShapeListObjects;
using KyvSoftware::CBaseArchiver;
using KyvSoftware::MemoryReadArchiverT;
using KyvSoftware::MemoryWriteArchiverT;

namespace {

constexpr std::size_t kHeader = 7;
constexpr std::size_t kMostLines = 8;

void Check(bool condition) {
  if (!condition) std::abort();
}

class FuzzSatinArea final : public SSatinArea {
 public:
  using SSatinArea::InsertPoint;
  std::vector<std::pair<int, std::string>> ExposedPoints() const override { return {}; }
  std::unique_ptr<MyObject> Create() const override { return nullptr; }
  void CopyProperties(const MyObject*) override {}
  std::unique_ptr<MyObject> ConvertObject(unsigned, unsigned) const override { return nullptr; }
  std::unique_ptr<MyObject> Clone() const override { return nullptr; }
  KyvSoftware::optional<unsigned> AdjustedWriteSchema(SerializationTuple) const override {
    return {};
  }
  void Serialize(CBaseArchiver&, SerializationTuple) override {}
  void WriteKeyValue(IKeyValueTreeWriter&) const override {}
  void CreateStitches(ICreateStitchesContext&) const override {}
  bool InsertPoint(const char*, PointI, CurvePointType, EInsertPointMode, bool) override {
    return false;
  }
  void Accept(MyObjectVisitorBase&) override {}
  void AcceptConst(MyObjectVisitorBase&) const override {}
  void ClearDirectionLines() override {}
  bool AddDirectionLine(const PointI&, const PointI&) override { return false; }
  bool GenerateDirectionLines() override { return false; }
  void GenerateArbitraryDirectionLine() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::uint8_t flags = data[0];
  const int count = 1 + data[6] % 24;
  const std::size_t pointBytes = 2 * static_cast<std::size_t>(count);
  if (size < kHeader + pointBytes) return 0;

  std::vector<PointI> points;
  std::vector<int> kinds;
  for (int i = 0; i < count; ++i) {
    const auto x = static_cast<std::int8_t>(data[kHeader + 2 * i]);
    const auto y = static_cast<std::int8_t>(data[kHeader + 2 * i + 1]);
    points.push_back({x * 8, y * 8});
    kinds.push_back((x ^ y) & 1);
  }

  std::vector<SatinAreaDirectionLine> lines;
  MemoryReadArchiverT<> reader(data + kHeader + pointBytes, size - kHeader - pointBytes);
  while (lines.size() < kMostLines) {
    const std::uint64_t at = reader.GetPos();
    SatinAreaDirectionLine line;
    if (!line.Serialize(reader)) break;
    MemoryWriteArchiverT<> writer;
    line.Serialize(writer);
    Check(writer.Bytes().size() == SatinAreaDirectionLine::kRecordSize);
    Check(std::memcmp(writer.Bytes().data(), data + kHeader + pointBytes + at,
                      SatinAreaDirectionLine::kRecordSize) == 0);
    lines.push_back(line);
  }

  FuzzSatinArea area;
  area.SetFillPoints(points.data(), {kinds.data(), nullptr}, count);
  area.SetStartIndex(data[4] % count, eAcceptAnyKind);
  area.SetEndIndex(data[5] % count, eAcceptAnyKind);
  area.zigZagUnderlay = (flags & 1) != 0;
  area.edgeWalkUnderlay = (flags & 2) != 0;
  area.compensation = static_cast<std::int8_t>(data[1]);
  area.density = static_cast<std::int8_t>(data[2]);
  area.stitchLength = static_cast<std::int8_t>(data[3]);

  std::vector<std::vector<PointI>> groups;
  CSatinArea_StitchShape(groups, points.data(), kinds.data(), count, area, lines, {},
                         (flags & 4) != 0 ? eKyvCurveSectionsOpen : eKyvCurveToPixels);
  Check(!groups.empty());
  return 0;
}

// The IntelliQuilter file: tagged blocks, the points as single-precision pairs.
#include <string>
#include <string_view>

#include "draw/io/quilting/QuiltingNumbers.h"
#include "draw/io/quilting/QuiltingWriters.h"
#include "fundamentals/BaseArchiver.h"

namespace KyvSoftware::RorodIdev {

namespace {

enum IqpBlock : std::uint32_t {
  kBlockEnd = 1,
  kBlockPatternName = 4,
  kBlockDescription = 5,
  kBlockPoints = 7,
  kBlockNotes = 8,
};

// Between two polylines the controller expects this record instead of a point.
constexpr float kSeparator = 11000.0f;

void WriteTextBlock(CBaseArchiver& out, std::uint32_t block, std::string_view text) {
  out << block << static_cast<std::uint32_t>(text.size());
  out.Write(text.size(), text.data());
}

}  // namespace

std::vector<std::uint8_t> SaveIntelliQuilterIQP(const QuiltingPolylines& polylines) {
  const auto bounds = Quilting::FindPolylineBounds(polylines);
  if (!bounds) return {};

  const float cx = static_cast<float>(Quilting::WrappingSum(bounds->minX, bounds->maxX)) * 0.5f;
  const float cy = static_cast<float>(Quilting::WrappingSum(bounds->minY, bounds->maxY)) * 0.5f;
  // Width plus height spans 20 units. A path of one repeated point has no extent; it is
  // written unscaled, at the centre, rather than as a division by zero.
  const float extent = static_cast<float>(Quilting::WrappingDifference(bounds->maxX, bounds->minX)) +
                       static_cast<float>(Quilting::WrappingDifference(bounds->maxY, bounds->minY));
  const float s = extent != 0.0f ? 20.0f / extent : 1.0f;

  MemoryWriteArchiverT<> out;
  static constexpr char kSignature[16] = {'S', 't', 'i', 't', 'c', 'h', 'V', '2',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  static constexpr std::uint8_t kReserved[8] = {};
  out.Write(sizeof kSignature, kSignature);
  out.Write(sizeof kReserved, kReserved);
  WriteTextBlock(out, kBlockPatternName, "Pattern name");
  WriteTextBlock(out, kBlockDescription, "Exported stitch file for IntelliQuilter");

  std::size_t records = 0;
  std::size_t nonEmpty = 0;
  for (const auto& polyline : polylines)
    if (!polyline.empty()) {
      records += polyline.size();
      ++nonEmpty;
    }
  records += nonEmpty - 1;
  // The size field counts four per record, not the eight bytes each takes.
  out << static_cast<std::uint32_t>(kBlockPoints) << static_cast<std::uint32_t>(4 * records);

  bool first = true;
  for (const auto& polyline : polylines) {
    if (polyline.empty()) continue;
    if (!first) out << kSeparator << kSeparator;
    first = false;
    for (const CommonTypes::PointI& p : polyline) {
      const float x = (static_cast<float>(p.x) - cx) * s;
      // Negated after scaling: the centre line gives -0.0.
      const float y = -((static_cast<float>(p.y) - cy) * s);
      out << x << y;
    }
  }

  // Two notes back to back, without separator; the length is their sum.
  std::string notes;
  for (std::string_view note : {"Note1:...", "Note2:..."}) notes += note;
  WriteTextBlock(out, kBlockNotes, notes);
  out << static_cast<std::uint32_t>(kBlockEnd) << std::uint32_t{0};
  return out.TakeBytes();
}

}  // namespace KyvSoftware::RorodIdev

/*
 * Reads a record of embedded points through a decoder shared by the whole process, and adds the
 * points to a design as stitches. Decoding happens while the record is read, so a decoder has to
 * be installed before that; one installed later does not change nodes already read. Extraction
 * places the stored points, scales them to design units and puts the thread in front of the first
 * one.
 */
#include "stitchformats/zr3/EmbeddedSPX.h"

#include <algorithm>
#include <atomic>

#include "maths/Rounding.h"
#include "stitchformats/zr3/PatternColourData.h"
#include "stitchformats/zr3/PatternStitch.h"
#include "stitchformats/zr3/Zr3Values.h"

namespace KyvSoftware::Zr3Lib {

using CommonTypes::PointI;

namespace {

// Atomic because readers load it while SetSpxDecoder may exchange it. It never holds null, so the
// reader calls it unchecked.
std::atomic<SpxDecoder> g_spxDecoder{&LoadSpxInZr3};

}  // namespace

int LoadSpxInZr3(IArchiverStream&, std::vector<PointI>&) { return -10; }

SpxDecoder SetSpxDecoder(SpxDecoder decoder) { return g_spxDecoder.exchange(decoder ? decoder : &LoadSpxInZr3); }

unsigned CEmbeddedSPX::CheckAndReadClass(IArchiverStream& stream, const CPatternClassHeader& header,
                                         CPatternBase&, std::unique_ptr<CPatternBase>& out) {
  // Both refusals leave out untouched, so the caller sees that no node was made.
  if (header.classId != kClassEmbeddedSpx) return kZr3Unexpected;
  if (!IsValidVersion(header)) return kZr3OtherVersion;
  auto node = std::make_unique<CEmbeddedSPX>();
  node->SetHeader(header);
  const unsigned result = node->SerializeRead(stream, header.version);
  // The node is handed out whatever its result; the caller decides whether a node with a warning
  // is kept.
  out = std::move(node);
  return result;
}

unsigned CEmbeddedSPX::SerializeRead(IArchiverStream& stream, std::uint8_t) {
  return GuardedRead([&]() -> unsigned {
    m_head.Read(stream, true);
    ReadExtensionAndProducer(stream, nullptr);
    CPatternColourData colour;
    const unsigned colourResult = colour.SerializeRead(stream, 0);
    if (Private::IsCriticalError(colourResult)) return colourResult;
    m_thread = colour.GetColourData();
    m_points.clear();
    m_points.reserve(5000);
    const int decoded = g_spxDecoder.load()(stream, m_points);
    // A decoder may have added points before it failed; they are dropped, so a record has either
    // its full points or none.
    if (decoded != 0) m_points.clear();
    // Whatever the decoder took, the record ends with its block.
    stream.SetPos(std::max(stream.GetPos(), std::min(m_header.end, stream.GetSize())));
    return decoded == 0 ? kZr3Ok : kZr3Unexpected;
  });
}

bool CEmbeddedSPX::ExtractStitchData(IDesign& target, CHiResVector) const {
  const CMatrix2x2 m = m_head.Transform();
  const CVector2Col offset(m_head.offsetX, m_head.offsetY);
  bool coloured = false;
  for (const PointI& p : m_points) {
    // A marker has no position of its own: the last stitch of the target is repeated as a trim or
    // stop. While the target is still empty there is nothing to repeat, and the marker is dropped.
    if (p.x == kSpxTrim || p.x == kSpxStop) {
      const auto reader = target.GetReverseStitchReader();
      if (reader->IsDone()) continue;
      CAbsStitch repeat = reader->GetCurrentItem();
      repeat.flag3 = 0;
      repeat.type = p.x == kSpxTrim ? kAbsStitchTrim : kAbsStitchStop;
      target.AddStitch(repeat);
      continue;
    }
    // Values above the trim mark are not coordinates; the stop mark was handled above.
    if (p.x > kSpxTrim) continue;
    const CVector2Col v = offset + m * CVector2Col(p);
    // File units to tenths of a millimetre, y turned down.
    const int y = Maths::RoundHalfAwayFromZero(v.y) / 100;
    const PointI at{Maths::RoundHalfAwayFromZero(v.x) / 100, -y};
    // The thread is added with the first real point, so a record without points adds no colour.
    if (!coloured) {
      target.AddColourStitch(m_thread, at, false);
      coloured = true;
    }
    AddStitchCmd(target, at, kAbsStitchNormal);
  }
  return true;
}

}  // namespace KyvSoftware::Zr3Lib

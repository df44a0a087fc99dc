/*
 * Gives the tests a concrete path class whose curves break up into straight lines between
 * neighbouring points. Writing hands the whole path to the shared chunk writer, while reading
 * checks the header, then takes the basic part, then fill, line and curves, in that order. Clone
 * and AddPolyline both fill the curve list through GetCurves.
 */
#pragma once
// A minimal path kind for the tests: its sections are the straight lines between its
// points, and it reads and writes the corner/curve path chunk 275 version 1.
#include <memory>
#include <string>
#include <vector>

#include "draw/ChunkIO.h"
#include "draw/PathBase.h"
#include "draw/io/NodeChunks.h"

namespace DrawTest {

class PolylinePath : public KyvSoftware::RorodIdev::CPathBaseT<KyvSoftware::RorodIdev::StatesCornerNonCorner> {
 public:
  static constexpr KyvSoftware::RorodIdev::Chunks::ChunkTypeVersion kTypeVersion{275, 1};

  void WriteChunk(KyvSoftware::IArchiverStream& stream) const override {
    KyvSoftware::RorodIdev::Chunks::WriteCornerCurvePathWithoutFlags(*this, kTypeVersion, stream);
  }
  std::uint32_t ReadChunk(KyvSoftware::IArchiverStream& stream,
                          KyvSoftware::RorodIdev::INodeReadInspector*) override {
    namespace C = KyvSoftware::RorodIdev::Chunks;
    C::ChunkHeader h;
    if (!C::ReadChunkHeader(stream, h)) return C::kNoteCutShort;
    // A wrong type, a wrong version or a length under 8 is refused before any of the body is read.
    if (h.type != kTypeVersion.type || h.version != kTypeVersion.version || h.length < 8) return C::kStatusWrongChunk;
    if (!ReadChunkBasic(stream)) return C::kNoteCutShort;
    const std::uint32_t s = ReadFillLineAndCurves(stream, h.End());
    if (C::IsReadError(s)) return s;
    // Reached also when s carries a note that is no error: the stream goes to the end the header
    // declares, so unread bytes of this chunk are not taken for the next one.
    stream.SetPos(h.End());
    return s;
  }
  std::unique_ptr<KyvSoftware::RorodIdev::CNode> Clone() const override {
    auto copy = std::make_unique<PolylinePath>();
    copy->CopyFrom(*this);
    copy->SetFill(GetFill());
    copy->SetLine(GetLine());
    copy->GetCurves() = GetCurves();
    return copy;
  }
  std::string GetTypeName() const override { return "PolylinePath"; }

  KyvSoftware::RorodIdev::BrokenUpCurve BreakupCurve(const Curve& curve) const override {
    KyvSoftware::RorodIdev::BrokenUpCurve out;
    // Starting at 1 gives n - 1 lines for n points, so 4 points give 3 lines and an empty or
    // one-point curve gives none. No line is added from the last point back to the first.
    for (std::size_t i = 1; i < curve.m_points.size(); ++i)
      out.push_back({{curve.m_points[i - 1], curve.m_points[i]}, KyvSoftware::RorodIdev::PathCurveType::Line});
    return out;
  }

  void AddPolyline(const std::vector<KyvSoftware::CommonTypes::PointF>& points,
                   const std::vector<KyvSoftware::RorodIdev::StatesCornerNonCorner>& states) {
    GetCurves().emplace_back();
    GetCurves().back().m_points = points;
    GetCurves().back().m_states = states;
  }
};

}  // namespace DrawTest

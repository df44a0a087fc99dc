#pragma once
// The editing state of a satin area: its direction lines and a cache of its outline as
// pixels. Lines drawn freely across the area are snapped onto the outline, ends are
// dragged along it, and the set is checked to form a ladder of sections. The owning
// object tells the state its current outline (MarkPixelLineAsOld) before every call.
#include <cstddef>
#include <memory>
#include <vector>

#include "designobjects/satinarea/SatinAreaData.h"
#include "designobjects/satinarea/SatinAreaDirectionLine.h"

namespace ShapeListObjects {

class CSatinArea_Impl {
 public:
  CSatinArea_Impl();
  ~CSatinArea_Impl();
  CSatinArea_Impl(const CSatinArea_Impl&) = delete;
  CSatinArea_Impl& operator=(const CSatinArea_Impl&) = delete;

  // Takes the object's outline; the pixel line is kept when the outline is unchanged.
  void MarkPixelLineAsOld(const PointI* points, PointTypeView kinds, int count);
  // The outline pixel at a position; see CSatinArea_Data::PixelAt.
  PointI GetEdgePoint(int segment, double fraction);
  // Refreshes the four cached end pixels from the line's positions.
  void RecalculateLinePos(SatinAreaDirectionLine& line);

  // Snaps the drawn line p1-p2 onto the outline and appends it; false, nothing
  // appended, when no line can be derived.
  bool AddDirectionLine(const PointI& p1, const PointI& p2);
  // Appends a line at outline positions segment + fraction; always true.
  bool AddDirectionLine(double position1, double position2);
  // Nothing on an empty list.
  void RemoveLastDirectionLine();
  void ClearDirectionLines();
  // This state becomes a copy of the other's outline (pixels rebuilt on first use) and lines.
  void Copy(const CSatinArea_Impl& other);
  // Moves end (0 or 1) of line lineIndex towards point: sliding along a corner/curve
  // outline without passing another end, else snapping a line redrawn from point to the
  // other end and keeping it only when the lines stay valid. False for a line index
  // outside the list, and whenever the line is left as it was.
  bool SetOnePoint(const PointI& point, std::size_t lineIndex, int end);
  bool AreDirectionLinesOK();

  // The crossings of segment p1-p2 with the outline pixel line, neighbours merged.
  int GetPolygonIntersects(const PointI& p1, const PointI& p2, std::vector<PointI>& crossings);
  // A drawn line snapped onto the outline (positions only, pixels zero); end 1 lies on
  // p1's side.
  KyvSoftware::optional<SatinAreaDirectionLine> GetDirectionLineFromUserLine(const PointI& p1,
                                                                             const PointI& p2);
  // Probes from (x, y) forward along (dx, dy) for end 1, then backward for end 2.
  KyvSoftware::optional<SatinAreaDirectionLine> GetDirectionLineFromUserLine(int x, int y, double dx,
                                                                             double dy);
  // The sliding end move for corner/curve outlines.
  static bool SetOnePointNew_KyvCurve(const PointI& point, std::size_t lineIndex, int end,
                                      const CSatinArea_Data& data,
                                      std::vector<SatinAreaDirectionLine>& lines);

  const CSatinArea_Data& Data() const { return *m_data; }

  std::vector<SatinAreaDirectionLine> directionLines;

 private:
  bool Inside(const PointI& p) const;

  std::unique_ptr<CSatinArea_Data> m_data;
};

}  // namespace ShapeListObjects

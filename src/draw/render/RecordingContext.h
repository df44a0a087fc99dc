#pragma once
// The calls a drawing makes, recorded so that bands of one picture drawn on several
// threads lay them into their rows without making the paths again, each fill and stroke
// with the rows it can touch.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "draw/render/Brush.h"
#include "draw/render/GraphicsContext.h"
#include "draw/render/GraphicsPath.h"
#include "draw/render/Pen.h"
#include "draw/render/PlatformBitmapRenderer.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

class RecordingContext final : public IGraphicsContext {
 public:
  // deviceRow: drawing units a device row spans, for the reach of antialiasing and of lines
  // of no width.
  explicit RecordingContext(double deviceRow = 1.0) : m_deviceRow(deviceRow) {}

  void FillPath(Brush* brush, GraphicsPath* path) override;
  void DrawPath(Pen* pen, GraphicsPath* path) override;
  GraphicsContextCompositingMode GetCompositingMode() const override { return m_mode; }
  void SetCompositingMode(GraphicsContextCompositingMode mode) override;

  // A brush other than a solid one paints with the target's last solid colour, so that
  // no call may be left out.
  bool EveryCallCounts() const { return m_everyCallCounts; }
  // The points kept of every path recorded.
  std::size_t KeptPoints() const { return m_points.size(); }
  // Points all records sharing budget may keep together; past it a record keeps no more
  // and says so. budget must outlive the recording.
  void ShareBudget(std::atomic<std::int64_t>* budget) { m_budget = budget; }
  bool OverBudget() const { return m_overBudget; }
  // Empty again, as if just made, its stores kept for the next drawing.
  void Clear(double deviceRow);

  // Adds to rowWork, the differences of the work from row to row (a device row's work is the
  // sum of rowWork up to its own; one more entry than rows), the work of laying each fill
  // and stroke spread over the device rows it reaches; a device row r is drawing row
  // (r - offset) * deviceRow.
  void AddRowWork(std::vector<double>& rowWork, double offset, double deviceRow) const;

  // The calls into target, which draws drawing rows [firstRow, endRow) (in drawing units);
  // with leaveOut, fills and strokes that cannot reach them are left out.
  void Replay(IGraphicsContext& target, double firstRow, double endRow, bool leaveOut) const;

 private:
  // A path's sections live in the record's shared stores, laid out as a flat path's (into
  // m_points and m_sections): one allocation for thousands of paths, not one a section.
  using Section = GraphicsPath::Section;
  using SubPath = GraphicsPath::SubPath;
  struct Call {
    enum class Kind { fill, stroke, mode } kind;
    std::unique_ptr<Brush> brush;
    Pen pen;
    std::size_t firstCurve = 0;  // into m_curves
    std::size_t curves = 0;
    std::int32_t fillMode = GraphicsPath::NonZero;
    GraphicsContextCompositingMode mode = SourceOver;
    double top = 0;  // drawing rows, margin included
    double bottom = 0;
    bool empty = true;
    // Where the call's sections and points begin; each call's lie in one stretch.
    std::size_t firstSection = 0;  // into m_sections
    std::size_t firstPoint = 0;    // into m_points
  };

  // Keeps path's sections; margin widens the rows it reaches.
  void Keep(Call& call, const GraphicsPath& path, double margin);
  // Keeps a path laid out flat in one copy of its points, widening [top, bottom] as
  // Keep does; false, keeping nothing, for a path of another form.
  bool KeepFlat(const GraphicsPath& path, double& top, double& bottom, bool& any);
  // The call's path laid out flat into path, reusing its stores.
  void LayOut(const Call& call, GraphicsPath& path) const;

  std::vector<Call> m_calls;
  std::vector<SubPath> m_curves;
  std::vector<Section> m_sections;
  std::vector<CommonTypes::PointF> m_points;
  double m_deviceRow = 1.0;
  GraphicsContextCompositingMode m_mode = SourceOver;
  bool m_everyCallCounts = false;
  std::atomic<std::int64_t>* m_budget = nullptr;
  bool m_overBudget = false;
};

// The nodes drawn into records on the cores, a stretch of nodes a record, for replaying in
// order into bands; leaveOut says whether a replay may leave out the calls outside its rows.
template <class Node, class Draw>
std::vector<RecordingContext> RecordOnCores(const std::vector<Node*>& nodes, int cores, double deviceRow,
                                            Draw&& draw, bool& leaveOut) {
  const std::size_t stretch = std::max<std::size_t>(1, nodes.size() / (static_cast<std::size_t>(cores) * 8));
  std::vector<RecordingContext> records;
  records.reserve((nodes.size() + stretch - 1) / stretch);
  for (std::size_t i = 0; i < nodes.size(); i += stretch) records.emplace_back(deviceRow);
  ForEachStretchOnCores(nodes.size(), stretch, [&](std::size_t from, std::size_t to) {
    RecordingContext& record = records[from / stretch];
    for (std::size_t i = from; i < to; ++i) draw(record, *nodes[i]);
  });
  leaveOut = true;
  for (const RecordingContext& record : records) leaveOut = leaveOut && !record.EveryCallCounts();
  return records;
}

// Row bands of a picture height rows high, one on each core (bandsAThread on each: a
// thread held up elsewhere then leaves its later bands to the others); fewer than 2 where
// one band would do (one core, a small picture).
std::int32_t BandsOnCores(std::int32_t height, std::int32_t bandsAThread = 1);

// The first device row of band of bands.
std::int32_t BandFirstRow(std::int32_t height, std::int32_t band, std::int32_t bands);

// The first device rows of bands bands of a picture height rows high (and height last),
// cut so that each band has about as much of the records' work to lay as the others,
// each at least leastRows high where the height allows.
std::vector<std::int32_t> BandRowsSharingWork(std::span<const RecordingContext> records, std::int32_t height,
                                              std::int32_t bands, double offset, double deviceRow,
                                              std::int32_t leastRows);

// The target of device rows [first, first + count), null where it cannot be made.
using MakeBandRows = std::function<std::unique_ptr<IGraphicsContext>(std::int32_t first, std::int32_t count)>;

// records laid band by band on the cores, each band's target made with the renderer's state
// saved, so that it is the thread's only while the band draws; a device row r is drawing row
// (r - offset) * deviceRow.
void ReplayInBands(std::span<const RecordingContext> records, std::int32_t height, std::int32_t bands,
                   double offset, double deviceRow, bool leaveOut, const PlatformBitmapRenderer& renderer,
                   const MakeBandRows& makeRows);
// Called on a band's thread once its rows are drawn and its target gone.
using AfterBandRows = std::function<void(std::int32_t first, std::int32_t count)>;

// The same over bands of the first rows given (the last the end of the last band).
void ReplayInBands(std::span<const RecordingContext> records, std::span<const std::int32_t> firstRows, double offset,
                   double deviceRow, bool leaveOut, const PlatformBitmapRenderer& renderer,
                   const MakeBandRows& makeRows, const AfterBandRows& afterBand = {});

}  // namespace KyvSoftware::RorodIdev

#pragma once
// The Export tab's preview as the canvas paints it: the export's picture fitted onto its
// rectangle of the drawing with Cairo's good filter. Its pixels are converted once per
// preview, not at every repaint. Where the canvas shows much of a large preview small,
// the filter's cost for each pixel shown makes painting slow; there the picture Cairo
// paints for the whole canvas is made on a worker thread and kept, and repaints copy it.
// Until it is made for the canvas's present zoom and place, repaints show the last one
// moved along and the rest with the fast filter. A settled repaint shows exactly what
// painting the preview over the whole canvas shows. The pictures are made on a thread of
// the preview's own: on one core, jobs of the shared pool (the export run's among them)
// would hold them up. Main thread only.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>

#include "fundamentals/CommonTypes.h"
#include "graphics/ColourMap32bit.h"

class ExportPreviewPicture {
 public:
  using SharedMap = std::shared_ptr<KyvSoftware::Graphics::CColourMap32bit>;
  using RectF = KyvSoftware::CommonTypes::RectF;

  // Asked to show the canvas again once a settled picture is ready.
  explicit ExportPreviewPicture(std::function<void()> redraw);
  ExportPreviewPicture(const ExportPreviewPicture&) = delete;
  ExportPreviewPicture& operator=(const ExportPreviewPicture&) = delete;
  // Waits for a picture being made.
  ~ExportPreviewPicture();

  // The map's pixels as the canvas paints them; may run on any thread. A null image for a
  // map Qt cannot take.
  static QImage ConvertedPixels(const SharedMap& map);
  // Drops pixels; when they were the picture's last holder, a large picture's pages go
  // back to the system a slice at a time first, so that the window's thread, mapping
  // memory meanwhile, does not wait for all of them. The large pictures handed here are
  // always pixels of their own (ConvertedPixels, the settled pictures).
  static void LetGo(QImage& pixels);
  // Paints the map's pixels onto rect (document units) into the canvas's pass, whose
  // current transform is in document units; converted, when given, are the map's pixels
  // worked out beforehand by ConvertedPixels.
  void draw(cairo_t* cr, const SharedMap& map, const RectF& rect, const QImage* converted = nullptr);
  // Drops everything once no one holds the map it was made from; the pixels are freed on
  // the preview's thread.
  void releaseIfGone();
  void release();

  // For the tests: the converted pixels (null when none), whether a settled picture is
  // wanted and not shown yet, and how many have been made.
  const QImage& pixels() const { return m_pixels; }
  bool settling() const { return m_wanted.has_value(); }
  int settledPicturesMade() const { return m_settledMade; }

  // Where the canvas shows the preview: its transform in document units, the preview's
  // rectangle and the pass's size in pixels; and, as the pass works them out, the
  // rectangle's outline in pixels (a corner, then three sides), the transform from pixels
  // to the preview's own pixels, and how edges are drawn.
  struct Placement {
    cairo_matrix_t matrix;
    RectF rect;
    int width;
    int height;
    double outline[8];
    cairo_matrix_t source;
    cairo_antialias_t antialias;
    cairo_fill_rule_t fillRule;
    double tolerance;
    bool operator==(const Placement& other) const;
  };
  struct Settled {
    Placement placement;
    QImage image;
    // Which pixels it was made from.
    std::uint64_t generation;
  };

 private:
  const QImage* pixelsFor(const SharedMap& map, const QImage* converted);
  void paintMoving(cairo_t* cr, const Placement& placement) const;
  void want(const Placement& placement);
  void make(const Placement& placement);
  void made();

  std::function<void()> m_redraw;
  std::weak_ptr<KyvSoftware::Graphics::CColourMap32bit> m_map;
  const std::uint32_t* m_data = nullptr;
  KyvSoftware::CommonTypes::SizeI m_size{0, 0};
  bool m_premultiplied = false;
  QImage m_pixels;
  // Counts the pixels converted, so that a picture made from earlier ones is dropped.
  std::uint64_t m_generation = 0;
  std::optional<Settled> m_settled;
  std::optional<Placement> m_wanted;
  int m_settledMade = 0;
  // Before the watcher: it waits for the picture being made when it goes.
  QThreadPool m_thread;
  QFutureWatcher<Settled> m_making;
};

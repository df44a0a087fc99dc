// Embroidery exports of small drawings held to the files and previews they first made:
// areas with holes in several colours, lines of several widths through the line layer
// (traced, and as fixed satin lines), narrow areas that become satin, and the applique
// route.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/IDocument.h"
#include "draw/KyvCurvePath.h"
#include "draw/Root.h"
#include "export/ExportTestDrawings.h"
#include "export/run/ExportModes.h"
#include "export/run/ExportRun.h"

namespace KyvSoftware::RorodIdev {
namespace export_run_known_answers_test {
namespace {

using ExportTesting::Bool;
using ExportTesting::Int;
using ExportTesting::Points;
using ExportTesting::Square;

// FNV-1a in 64 bits: each byte is mixed in by exclusive or before the multiplication, so both the
// values and their order count. The product wraps modulo 2^64, which unsigned arithmetic defines.
// A count of 0 returns the starting value.
std::uint64_t Fnv(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// Samples n points at equal angles, starting at (cx + r, cy), and closes the ring with a copy of
// the first. Circle(900, 200, 220, 48) gives 49 points starting at (1120, 200). With reverse the
// angles run backwards, which the drawings here use for rings that lie inside another one. n must
// be at least 1, as the closing step reads the first point.
Points Circle(float cx, float cy, float r, int n, bool reverse = false) {
  Points p;
  for (int k = 0; k < n; ++k) {
    const double t = (reverse ? -1 : 1) * 2 * 3.141592653589793 * k / n;
    p.push_back({cx + static_cast<float>(r * std::cos(t)), cy + static_cast<float>(r * std::sin(t))});
  }
  p.push_back(p.front());
  return p;
}

// All the curves go into one path, so an inner ring belongs to the same object as the outer one.
// AddCurve gets a single count for both arrays, hence one corner flag for each point: 0 throughout
// when smooth, 1 throughout otherwise.
std::shared_ptr<CKyvCurvePath> Path(const std::vector<Points>& curves, bool smooth) {
  auto path = std::make_shared<CKyvCurvePath>();
  for (const Points& points : curves) {
    const std::vector<int> corners(points.size(), smooth ? 0 : 1);
    path->AddCurve(points.data(), corners.data(), points.size());
  }
  return path;
}

// Filled, with a line of the given colour and width when lineWidth is above 0.
std::shared_ptr<CKyvCurvePath> Filled(const std::vector<Points>& curves, bool smooth, Color colour,
                                      float lineWidth = 0, Color lineColour = 0xFF000000u) {
  auto path = Path(curves, smooth);
  path->GetFill().m_type = FillSolid;
  path->GetFill().m_colour = colour;
  // A width of 0 hides the line, so the default arguments give a fill alone; the colour and width
  // are still set on the hidden line.
  path->GetLine().m_visible = lineWidth > 0;
  path->GetLine().m_colour = lineColour;
  path->GetLine().m_width = lineWidth;
  return path;
}

// The counterpart of Filled: no fill, and a line that shows whatever its width. The points are
// taken as given, so the curve stays open unless the caller repeats the first point at the end.
std::shared_ptr<CKyvCurvePath> Line(const Points& points, bool smooth, Color colour, float width) {
  auto path = Path({points}, smooth);
  path->GetFill().m_type = FillNone;
  path->GetLine().m_visible = true;
  path->GetLine().m_colour = colour;
  path->GetLine().m_width = width;
  return path;
}

std::unique_ptr<IDocument> Holes() {
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  root.ChildAdd(Filled({Square(0, 0, 600, 400), Square(100, 100, 250, 300), Square(350, 100, 500, 300)}, false,
                       0xFFCC2222u));
  root.ChildAdd(Filled({Circle(900, 200, 220, 48), Circle(900, 200, 90, 32, true)}, true, 0xFF2266CCu));
  root.ChildAdd(Filled({Circle(500, 350, 150, 40)}, true, 0xFF22AA44u));
  // The two inner rings lie apart: their centres are about 170 units from each other and their
  // radii add up to 110. The outer ring just misses the green circle above, with centres about 403
  // apart against radii of 250 and 150, so moving either one changes which areas touch.
  root.ChildAdd(Filled({Circle(300, 700, 250, 60), Circle(250, 650, 60, 20, true), Circle(380, 760, 50, 20, true)},
                       true, 0xFFEEBB11u, 12));
  return document;
}

std::unique_ptr<IDocument> Lines() {
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  root.ChildAdd(Line({{0, 0}, {800, 50}}, false, 0xFF000000u, 8));
  root.ChildAdd(Line({{0, 150}, {200, 300}, {400, 150}, {600, 300}, {800, 150}}, true, 0xFFCC2222u, 25));
  root.ChildAdd(Line({{0, 450}, {800, 450}}, false, 0xFF2266CCu, 50));
  root.ChildAdd(Filled({Circle(400, 800, 250, 40)}, true, 0xFF22AA44u, 30, 0xFF8833AAu));
  // Three points without a repeat of the first: two sides of a triangle, its third side left open.
  root.ChildAdd(Line({{100, 1100}, {700, 1300}, {100, 1300}}, false, 0xFF222222u, 4));
  return document;
}

std::unique_ptr<IDocument> Satins() {
  auto document = MakeDocument();
  CRoot& root = *document->RootNode()->Get();
  root.ChildAdd(Filled({Square(0, 0, 800, 30)}, false, 0xFFCC2222u));
  root.ChildAdd(Filled({Square(0, 80, 800, 140)}, false, 0xFF2266CCu));
  Points wave;
  // The wave is a band outlined in one ring: 41 points out along one edge, 41 back along the
  // other, then the first again, 83 in all. Both edges use the same sine, so the band measures 45
  // units in y at each sampled x.
  for (int k = 0; k <= 40; ++k) wave.push_back({20.0f * k, 300.0f + 60.0f * std::sin(k * 0.5f)});
  for (int k = 40; k >= 0; --k) wave.push_back({20.0f * k, 345.0f + 60.0f * std::sin(k * 0.5f)});
  wave.push_back(wave.front());
  root.ChildAdd(Filled({wave}, true, 0xFF22AA44u));
  root.ChildAdd(Filled({Points{{100, 500}, {150, 500}, {450, 900}, {400, 900}, {100, 500}}}, false, 0xFFEEBB11u));
  root.ChildAdd(Filled({Circle(650, 700, 150, 40)}, true, 0xFF8833AAu));
  return document;
}

// The keys the Export tab sends for an embroidery mode, with the outline choices given.
std::vector<std::pair<std::string, ExportParam>> Keys(int method, int lineType, int lineValue, bool applique) {
  std::vector<std::pair<std::string, ExportParam>> keys = {{ExportKeys::kEmbroideryFabricMaterial, Int(1)},
                                                           {ExportKeys::kOutlineCreationMethod, Int(method)},
                                                           {ExportKeys::kOutlineFixedLineColourRGB, Int(0x000000)},
                                                           {ExportKeys::kOutlineFixedLineType, Int(lineType)},
                                                           {ExportKeys::kOutlineFixedLineValue, Int(lineValue)}};
  // The applique keys are added after the outline keys and only for that mode, so the filled cases
  // never send them.
  if (applique) {
    keys.emplace_back(ExportKeys::kAppliquePieceMargin, Int(10));
    keys.emplace_back(ExportKeys::kAppliqueMethod, Int(0));
    keys.emplace_back(ExportKeys::kAppliqueMatchPlacementLine, Bool(true));
  }
  return keys;
}

struct Known {
  std::size_t size;
  std::uint64_t hash;
};

// Works on the export object itself, without an ExportRun around it. Each case sets the keys,
// processes once, then takes two files and the preview from that one object. The hashes cover
// whole outputs, so a change of a single byte or pixel shows.
TEST(ExportRunKnownAnswers, SmallDrawingsKeepTheirFilesAndPreviews) {
  const struct {
    const char* name;
    // A function, not a document, so each case builds its own drawing: the two cases on Holes
    // share no state.
    std::unique_ptr<IDocument> (*drawing)();
    EExportMode mode;
    int method, lineType, lineValue;
    Known pes, dst;
    int width, height;
    std::uint64_t preview;
  } cases[] = {
      {"holes", Holes, EExportMode::EmbroideryFilled, 0, 0, 25, {62371, 0x041b870825d0f992},
       {30075, 0xaddce8ca17633fe8}, 569, 492, 0xb63a692ed10f4373},
      {"holes as applique", Holes, EExportMode::EmbroideryApplique, 0, 0, 25, {16441, 0x783d072123caafb3},
       {6330, 0xb7f6478ba16edfe9}, 574, 499, 0xeeb86073619170a1},
      {"lines", Lines, EExportMode::EmbroideryFilled, 0, 0, 25, {34459, 0x759e2aa56903cf2a},
       {15909, 0xdaa671d7e2171418}, 429, 654, 0x5bdb3b4bde03ee28},
      {"lines as fixed satin", Lines, EExportMode::EmbroideryFilled, 1, 2, 40, {40089, 0xa06777d533923865},
       {19599, 0xb7ed0deabb56b977}, 423, 680, 0x46089c6cf765b4ce},
      {"satins", Satins, EExportMode::EmbroideryFilled, 0, 0, 25, {30691, 0x5b189c3529d0ad0d},
       {14226, 0xae408baf90e2716b}, 410, 456, 0x41ec67e3bf16106f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<IDocument> document = c.drawing();
    const std::unique_ptr<IExport> exporter = FindExportMaker(c.mode)(*document, kDefaultThreadRangeId);
    for (const auto& [key, value] : Keys(c.method, c.lineType, c.lineValue, c.mode == EExportMode::EmbroideryApplique))
      exporter->SetParameter(key, value);
    ASSERT_TRUE(exporter->Process());
    for (const auto& [format, known] : {std::pair{kExportFormatPES, c.pes}, std::pair{kExportFormatDST, c.dst}}) {
      // The format is set after processing, and the same processed object answers for PES and then
      // DST. The preview below is therefore taken with DST as the last format set.
      exporter->SetParameter(ExportKeys::kExportFormat, Int(format));
      const auto files = exporter->GetAllFileBytes("known");
      ASSERT_TRUE(files && files->size() == 1);
      // Refers into files, which lives until the end of this loop body; the check before it makes
      // front() valid.
      const std::vector<std::uint8_t>& bytes = files->front().bytes;
      EXPECT_EQ(bytes.size(), known.size);
      EXPECT_EQ(Fnv(bytes.data(), bytes.size()), known.hash);
    }
    const auto preview = exporter->GetPreviewImage(false);
    ASSERT_TRUE(preview.has_value() && preview->image);
    const Graphics::CColourMap32bit& image = *preview->image;
    EXPECT_EQ(image.GetSize().width, c.width);
    EXPECT_EQ(image.GetSize().height, c.height);
    // The width is widened before the multiplication, so the product is not formed in int. The
    // first case has 569 x 492 = 279948 pixels, hashed as 1119792 bytes.
    const std::size_t pixels = static_cast<std::size_t>(image.GetSize().width) * image.GetSize().height;
    EXPECT_EQ(Fnv(reinterpret_cast<const std::uint8_t*>(image.GetData()), 4 * pixels), c.preview);
  }
}

}  // namespace
}  // namespace export_run_known_answers_test
}  // namespace KyvSoftware::RorodIdev

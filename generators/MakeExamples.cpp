// Writes the sample drawings of examples/ through the drawing document writer, so that
// they are always files the program itself writes. Each is a 100 x 100 mm drawing
// (1000 x 1000 tenths of a millimetre, centred on the origin):
//   flower.fyx   filled shapes and lines: petals, a centre, leaves and a stem;
//   lettering.fyx a word as text outlines (DejaVu Sans Bold) in a drawn frame;
//   picture.fyx  a background picture with the drawing traced over it.
// With --answers it writes the drawings whose every output the answer tests hold
// (tests/export/answers/drawings): lines of every cap and join, fills with lines, and
// pairs of the flower's shapes.
// Every node gets a fixed UUID, so that the same font gives the same files.
//
//   build/generators/make_examples examples
//   build/generators/make_examples --answers tests/export/answers/drawings
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "draw/Group.h"
#include "draw/KyvBezierPath.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "draw/TextOutlines.h"
#include "fundamentals/ArchiverStreams.h"
#include "graphics/PictureCodecs.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;

constexpr double kPi = std::numbers::pi;
// The handle length of a quarter circle drawn as one cubic section, per unit of radius.
constexpr double kKappa = 0.5522847498307936;
constexpr int kDocumentSize = 1000;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_examples: %s\n", why.c_str());
  std::exit(1);
}

struct P {
  double x = 0;
  double y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
P Polar(double r, double degrees) {
  return {r * std::cos(degrees * kPi / 180), r * std::sin(degrees * kPi / 180)};
}
P Rotate(P p, double degrees) {
  const double c = std::cos(degrees * kPi / 180);
  const double s = std::sin(degrees * kPi / 180);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// An anchor with its incoming and outgoing handles.
struct Anchor {
  P in;
  P at;
  P out;
};

// A smooth anchor whose handles run along the tangent t, each of length |t|.
Anchor Smooth(P at, P t) { return {at - t, at, at + t}; }

Color Argb(std::uint32_t rgb) { return 0xFF000000u | rgb; }

struct Style {
  optional<std::uint32_t> fill;  // RGB; absent: no fill
  optional<std::uint32_t> line;  // RGB; absent: no line
  float lineWidth = 5;           // tenths of a millimetre
  std::int32_t cap = 2;          // the line's defaults: round cap and join
  std::int32_t join = 2;
};

// One path of anchors; closed paths repeat their first anchor at the end, as the
// editor's own closed paths do.
std::shared_ptr<CNode> Path(const std::vector<Anchor>& anchors, bool closed, const Style& style,
                            const std::wstring& name) {
  std::vector<PointF> points;
  std::vector<StatesBezierPoint> states;
  const auto add = [&](const Anchor& a) {
    for (const P p : {a.in, a.at, a.out}) points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    const std::size_t n = points.size();
    states.insert(states.end(), {StatesBezierPoint::Handle,
                                 DetermineBezierCurveEndType(points[n - 3], points[n - 2], points[n - 1]),
                                 StatesBezierPoint::Handle});
  };
  for (const Anchor& a : anchors) add(a);
  if (closed) add(anchors.front());

  auto path = MakeKyvBezierPath();
  path->SetName(name);
  FillProperties& fill = path->GetFill();
  fill.m_type = style.fill ? FillSolid : FillNone;
  fill.m_colour = style.fill ? Argb(*style.fill) : 0;
  LineProperties& line = path->GetLine();
  line.m_visible = style.line.has_value();
  line.m_colour = Argb(style.line ? *style.line : 0);
  line.m_width = style.lineWidth;
  line.m_cap = style.cap;
  line.m_join = style.join;
  path->AddCurveWithPointTriples(points.data(), states.data(), points.size());
  return std::shared_ptr<CNode>(std::move(path));
}

// An ellipse of radii rx, ry about centre, turned by degrees.
std::vector<Anchor> Ellipse(P centre, double rx, double ry, double degrees) {
  std::vector<Anchor> anchors;
  for (int i = 0; i < 4; ++i) {
    const double a = i * 90.0;
    const P at = {rx * std::cos(a * kPi / 180), ry * std::sin(a * kPi / 180)};
    const P t = {-rx * kKappa * std::sin(a * kPi / 180), ry * kKappa * std::cos(a * kPi / 180)};
    anchors.push_back(Smooth(centre + Rotate(at, degrees), Rotate(t, degrees)));
  }
  return anchors;
}

// A leaf from base to tip: two arcs meeting in corners at both ends.
std::vector<Anchor> Leaf(P base, P tip, double width) {
  const P along = tip - base;
  const P across = P{-along.y, along.x} * (width / std::hypot(along.x, along.y));
  return {{base, base, base + along * 0.3 + across},
          {tip + across * 0.4, tip, tip - across * 0.4},
          {base + along * 0.3 - across, base, base}};
}

// A rectangle with corners rounded by radius r.
std::vector<Anchor> RoundedRectangle(double left, double top, double right, double bottom, double r) {
  const double k = r * kKappa;
  return {{{left + r - k, top}, {left + r, top}, {left + r, top}},
          {{right - r, top}, {right - r, top}, {right - r + k, top}},
          {{right, top + r - k}, {right, top + r}, {right, top + r}},
          {{right, bottom - r}, {right, bottom - r}, {right, bottom - r + k}},
          {{right - r + k, bottom}, {right - r, bottom}, {right - r, bottom}},
          {{left + r, bottom}, {left + r, bottom}, {left + r - k, bottom}},
          {{left, bottom - r + k}, {left, bottom - r}, {left, bottom - r}},
          {{left, top + r}, {left, top + r}, {left, top + r - k}}};
}

// ---- The drawings

std::shared_ptr<CNode> Stem() {
  return Path({Smooth({0, -60}, {0, 60}), Smooth({-25, 200}, {10, 80}), Smooth({10, 420}, {20, 60})}, false,
              {{}, 0x2E7D32, 18}, L"Stem");
}

std::shared_ptr<CNode> Petal(int i) {
  const double angle = -90 + i * 60.0;
  return Path(Ellipse(Polar(120, angle) + P{0, -130}, 115, 55, angle), true, {0xE8508A, 0x9E1F55, 6}, L"Petal");
}

std::shared_ptr<CNode> Centre() { return Path(Ellipse({0, -130}, 70, 70, 0), true, {0xF6C431, 0xB07A10, 6}, L"Centre"); }

void FlowerDrawing(CRoot& root) {
  // The stem is a line only, under the flower; the leaves are filled and outlined.
  root.ChildAdd(Stem());
  const Style leaf{0x66BB6A, 0x2E7D32, 5};
  root.ChildAdd(Path(Leaf({-22, 230}, {-260, 120}, 70), true, leaf, L"Leaf"));
  root.ChildAdd(Path(Leaf({0, 330}, {240, 250}, 60), true, leaf, L"Leaf"));

  auto flower = std::make_shared<CGroup>();
  flower->SetName(L"Flower");
  for (int i = 0; i < 6; ++i) flower->ChildAdd(Petal(i));
  flower->ChildAdd(Centre());
  root.ChildAdd(std::shared_ptr<CNode>(flower));
}

void LetteringDrawing(CRoot& root) {
  if (!std::filesystem::exists(kFontFile)) Fail(std::string("no font file ") + kFontFile);
  TextParams params;
  params.text = L"Hello";
  params.useFontFile = true;
  params.fontFilePath = std::wstring(kFontFile, kFontFile + std::char_traits<char>::length(kFontFile));
  params.pointSize = 60;
  params.alignment = TextHorizontalAlignment::Centred;
  std::unique_ptr<CGroup> text = CreateTextGroupWithKyvBezierPath(params, true);
  if (!text) Fail("the font made no text");
  text->SetName(L"Hello");
  for (CNode& node : NodeRange(*text)) {
    auto* path = dynamic_cast<CPathBase*>(&node);
    if (path == nullptr) continue;
    path->GetFill().m_type = FillSolid;
    path->GetFill().m_colour = Argb(0x1F5FAF);
    path->GetLine().m_visible = false;
  }
  const CommonTypes::RectF box = GetBBoxRecurse(*text, false, CMatrix3x3());
  if (!(box.width > 100 && box.width < 800 && box.height > 50 && box.height < 400))
    Fail("the text is " + std::to_string(box.width) + " x " + std::to_string(box.height));
  ApplyMatrix(*text, CMatrix3x3::MakeTranslation(-(box.x + box.width / 2), -(box.y + box.height / 2)));
  root.ChildAdd(std::shared_ptr<CNode>(std::move(text)));

  root.ChildAdd(Path(RoundedRectangle(-440, -220, 440, 220, 60), true, {{}, 0xD84315, 12}, L"Frame"));
}

// The background: a sky, a sun and a hill, 400 x 400 pixels stretched over the drawing.
constexpr int kPicturePixels = 400;
constexpr P kSun{280, 110};
constexpr double kSunRadius = 50;
double HillTop(double x) { return 300 - 60 * std::sin(kPi * x / kPicturePixels); }
P ToDocument(P pixel) {
  const double scale = double{kDocumentSize} / (kPicturePixels - 1);
  return {pixel.x * scale - kDocumentSize / 2.0, pixel.y * scale - kDocumentSize / 2.0};
}

std::vector<std::uint8_t> PicturePng() {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t{kPicturePixels} * kPicturePixels * 4);
  for (int y = 0; y < kPicturePixels; ++y) {
    for (int x = 0; x < kPicturePixels; ++x) {
      std::uint32_t rgb = 0xBFE3F5;  // sky
      if (std::hypot(x - kSun.x, y - kSun.y) <= kSunRadius) rgb = 0xF9A825;
      if (y >= HillTop(x)) rgb = 0x7CB342;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb), 255});
    }
  }
  std::vector<std::uint8_t> png = Graphics::EncodePng(rgba.data(), kPicturePixels, kPicturePixels, 72, 72);
  if (png.empty()) Fail("the picture could not be encoded");
  return png;
}

void PictureDrawing(CRoot& root) {
  const P sun = ToDocument(kSun);
  const double sunRadius = kSunRadius * kDocumentSize / (kPicturePixels - 1);
  root.ChildAdd(Path(Ellipse(sun, sunRadius, sunRadius, 0), true, {0xF9A825, 0xE65100, 8}, L"Sun"));
  // The crest of the hill as a line, sampled along the picture's curve.
  std::vector<Anchor> crest;
  for (int i = 0; i <= 4; ++i) {
    const double x = i * (kPicturePixels - 1) / 4.0;
    const double slope = -60 * kPi / kPicturePixels * std::cos(kPi * x / kPicturePixels);
    const double step = (kPicturePixels - 1) / 12.0;  // a third of the distance between anchors
    const P at = ToDocument({x, HillTop(x)});
    const P t = ToDocument({x + step, HillTop(x) + slope * step}) - at;
    crest.push_back(Smooth(at, t));
  }
  root.ChildAdd(Path(crest, false, {{}, 0x33691E, 14}, L"Hill"));
}

// ---- The answer drawings: lines of several widths, caps, joins and colours with fills,
// curves and straight sides, beside the flower's own shapes in pairs, for holding every
// output of every mode to its bytes.

Anchor Corner(P at) { return {at, at, at}; }

std::vector<Anchor> Corners(const std::vector<P>& points) {
  std::vector<Anchor> anchors;
  for (const P p : points) anchors.push_back(Corner(p));
  return anchors;
}

// Teeth of the given height whose tips sharpen from 90 to about 14 degrees.
std::vector<Anchor> Zigzag(P start, double height) {
  std::vector<P> points{start};
  double x = start.x;
  bool up = true;
  for (const double step : {160.0, 120.0, 90.0, 70.0, 50.0, 35.0, 25.0, 20.0}) {
    x += step / 2;
    points.push_back({x, up ? start.y - height : start.y});
    up = !up;
  }
  points.push_back({x + 120, points.back().y});
  return Corners(points);
}

// A star of n points between radii outer and inner, its first point at degrees.
std::vector<Anchor> Star(P centre, double outer, double inner, int n, double degrees) {
  std::vector<P> points;
  for (int i = 0; i < 2 * n; ++i) points.push_back(centre + Polar(i % 2 == 0 ? outer : inner, degrees + i * 180.0 / n));
  return Corners(points);
}

// Humps of a sine wave along x, an anchor at each crest and trough.
std::vector<Anchor> Wave(P start, double length, double amplitude, int humps) {
  std::vector<Anchor> anchors;
  const double step = length / (2 * humps);
  for (int i = 0; i <= 2 * humps; ++i) {
    const P at{start.x + i * step, start.y + (i % 2 == 0 ? 0 : (i % 4 == 1 ? -amplitude : amplitude))};
    anchors.push_back(Smooth(at, {step / 3, 0}));
  }
  return anchors;
}

void LinesDrawing(CRoot& root) {
  const struct {
    std::int32_t cap, join;
    float width;
    std::uint32_t rgb;
  } zigzags[] = {{0, 3, 6, 0x1565C0}, {1, 1, 18, 0xC62828}, {2, 0, 10, 0x00838F}, {0, 2, 0, 0x212121}};
  for (std::size_t i = 0; i < std::size(zigzags); ++i) {
    const auto& z = zigzags[i];
    root.ChildAdd(Path(Zigzag({-440, -360 + 110.0 * static_cast<double>(i)}, 80), false, {{}, z.rgb, z.width, z.cap, z.join},
                       L"Zigzag"));
  }
  root.ChildAdd(Path(Wave({-440, 80}, 880, 40, 3), false, {{}, 0x2E7D32, 2}, L"Wave"));
  root.ChildAdd(Path(Wave({-440, 180}, 880, 50, 2), false, {{}, 0x4E342E, 25, 0, 2}, L"Wave"));
  root.ChildAdd(Path(Star({-300, 350}, 120, 50, 5, -90), true, {{}, 0x6A1B9A, 12, 2, 0}, L"Star"));
  root.ChildAdd(Path(Ellipse({0, 350}, 100, 100, 0), true, {{}, 0xEF6C00, 40}, L"Ring"));
  root.ChildAdd(Path(RoundedRectangle(180, 260, 440, 440, 40), true, {{}, 0xAD1457, 4, 2, 3}, L"Frame"));
}

void MixedDrawing(CRoot& root) {
  // Straight sides: a filled square under a filled star, outlined with miters and bevels.
  root.ChildAdd(Path(Corners({{-420, -420}, {-120, -420}, {-120, -120}, {-420, -120}}), true,
                     {0x90CAF9, 0x0D47A1, 8, 0, 3}, L"Square"));
  root.ChildAdd(Path(Star({-220, -220}, 170, 70, 6, 15), true, {0xFFCC80, 0xE65100, 3, 1, 1}, L"Star"));
  // Curves: an ellipse without a line, a blob with a thick line, two leaves of one colour
  // from one point.
  root.ChildAdd(Path(Ellipse({220, -280}, 190, 110, 20), true, {0xA5D6A7, {}, 5}, L"Ellipse"));
  root.ChildAdd(Path(RoundedRectangle(60, -120, 400, 120, 80), true, {0xCE93D8, 0x4A148C, 30}, L"Blob"));
  root.ChildAdd(Path(Leaf({-300, 300}, {-60, 130}, 60), true, {0x66BB6A, 0x1B5E20, 5}, L"Leaf"));
  root.ChildAdd(Path(Leaf({-300, 300}, {-60, 430}, 60), true, {0x66BB6A, 0x1B5E20, 5}, L"Leaf"));
  // A line alone across the fills.
  root.ChildAdd(Path(Wave({-460, 10}, 920, 90, 2), false, {{}, 0x37474F, 10, 0, 2}, L"Wave"));
  // A group turned by 30 degrees and scaled by 0.8: a triangle with a hairline and a ring.
  auto group = std::make_shared<CGroup>();
  group->SetName(L"Turned");
  group->ChildAdd(Path(Corners({{0, 0}, {300, 0}, {150, 260}}), true, {0xFFF59D, 0x212121, 0, 0, 3}, L"Triangle"));
  group->ChildAdd(Path(Ellipse({150, 100}, 60, 60, 0), true, {0xEF9A9A, 0xB71C1C, 12}, L"Ring"));
  const float c = static_cast<float>(0.8 * std::cos(kPi / 6));
  const float s = static_cast<float>(0.8 * std::sin(kPi / 6));
  group->SetMatrix(CMatrix3x3({c, -s, 120, s, c, 180, 0, 0, 1}));
  root.ChildAdd(std::shared_ptr<CNode>(group));
}

// The flower's own shapes in pairs: a second outline in a drawing changes how the first is
// traced into the design.
void StemAndPetalDrawing(CRoot& root) {
  root.ChildAdd(Stem());
  root.ChildAdd(Petal(0));
}

void CentreAndPetalDrawing(CRoot& root) {
  root.ChildAdd(Petal(0));
  root.ChildAdd(Centre());
}

// ---- The files

// A fixed UUID per node, shaped as a random (version 4) one.
UUID NodeUuid(std::uint64_t drawing, std::uint64_t index) {
  std::uint64_t state = 0xE8A3F1E500000000ull + drawing * 0x10000 + index;
  UUID uuid;
  for (std::size_t i = 0; i < 16; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uuid.bytes[i] = static_cast<std::uint8_t>(state >> 56);
  }
  uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);
  uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
  return uuid;
}

void Write(const std::filesystem::path& folder, const char* name, std::uint64_t number,
           void (*draw)(CRoot&), std::vector<std::uint8_t> picture = {}) {
  CRoot root;
  draw(root);
  std::uint64_t index = 0;
  for (CNode& node : NodeRange(root)) node.SetUuid(NodeUuid(number, index++));

  SaveLXFFSource source;
  source.documentSize = CommonTypes::SizeI{kDocumentSize, kDocumentSize};
  source.root = &root;
  if (!picture.empty()) {
    source.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(picture));
    source.picture.size = {kPicturePixels, kPicturePixels};
  }
  Archivers::MemoryStreamRW<> stream;
  if (SaveLXFFV1(stream, source)) Fail(std::string(name) + " could not be written");
  const std::filesystem::path path = folder / name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(stream.Bytes().data()), static_cast<std::streamsize>(stream.Bytes().size()));
  file.close();
  if (!file) Fail("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  const bool answers = argc == 3 && std::string(argv[1]) == "--answers";
  if (argc != 2 && !answers) Fail("usage: make_examples [--answers] <folder>");
  const std::filesystem::path folder = argv[argc - 1];
  if (!std::filesystem::is_directory(folder)) Fail("no folder " + folder.string());
  if (answers) {
    Write(folder, "lines.fyx", 4, LinesDrawing);
    Write(folder, "mixed.fyx", 5, MixedDrawing);
    Write(folder, "stem-and-petal.fyx", 6, StemAndPetalDrawing);
    Write(folder, "centre-and-petal.fyx", 7, CentreAndPetalDrawing);
    return 0;
  }
  Write(folder, "flower.fyx", 1, FlowerDrawing);
  Write(folder, "lettering.fyx", 2, LetteringDrawing);
  Write(folder, "picture.fyx", 3, PictureDrawing, PicturePng());
  return 0;
}

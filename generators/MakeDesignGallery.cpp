// Writes the design gallery that ships beside the program: a few drawing files in a root
// folder and sub-folders, made from outlines of the shape library, coloured and arranged,
// and written by the drawing document writer. Run by the build into the folder of fyx;
// the output depends on nothing but this file and the shape library.
//
//   make_design_gallery <gallery folder>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "document/DocumentFile.h"
#include "document/canvas/DrawShapes.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/PathBase.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

constexpr int kDocumentSize = 1000;  // tenths of a millimetre

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "make_design_gallery: %s\n", why.c_str());
  std::exit(1);
}

// One outline of the library placed in a design: centre (x, y) and the larger of width and
// height in tenths of a millimetre, fill and line colours as 0xAARRGGBB.
struct Placed {
  std::uint32_t shape;
  float x;
  float y;
  float size;
  Color fill;
  Color line = 0xFF202020;
  float lineWidth = 4.0f;
};

struct Design {
  std::string path;  // below the gallery folder
  std::vector<std::vector<Placed>> groups;  // one group for more than one outline
};

const std::vector<DrawShape>& Library() {
  static const std::vector<DrawShape> shapes = GetDrawShapes(DrawShapesParams{});
  return shapes;
}

std::shared_ptr<CNode> Outline(const Placed& placed) {
  const std::vector<DrawShape>& library = Library();
  if (placed.shape == 0 || placed.shape > library.size() || !library[placed.shape - 1].root)
    Fail("no shape " + std::to_string(placed.shape));
  const CNode& root = *library[placed.shape - 1].root;
  if (root.GetKids().size() != 1) Fail("shape " + std::to_string(placed.shape) + " is not one outline");
  std::shared_ptr<CNode> node(root.GetKids().front()->Clone());
  CNode::ResetObjIDsChangeIDsDeep(*node);
  auto* path = dynamic_cast<CPathBase*>(node.get());
  if (path == nullptr) Fail("shape " + std::to_string(placed.shape) + " is not a path");
  path->GetFill().m_type = FillSolid;
  path->GetFill().m_colour = placed.fill;
  path->GetLine().m_colour = placed.line;
  path->GetLine().m_width = placed.lineWidth;
  // Where the outline lies in the drawing.
  const CommonTypes::RectF box = GetBBoxRecurse(node.get(), false, CMatrix3x3());
  const float extent = std::max(box.width, box.height);
  if (!(extent > 0)) Fail("shape " + std::to_string(placed.shape) + " has no extent");
  const float scale = placed.size / extent;
  const float cx = box.x + box.width / 2, cy = box.y + box.height / 2;
  const CMatrix3x3 m =
      CMatrix3x3::MakeTranslation(placed.x - cx, placed.y - cy) * CMatrix3x3::MakeScale(scale, scale, cx, cy);
  if (!ApplyMatrix(*node, m)) Fail("shape " + std::to_string(placed.shape) + " cannot be placed");
  return node;
}

std::vector<std::uint8_t> DocumentBytes(const Design& design) {
  CRoot root;
  for (const std::vector<Placed>& group : design.groups) {
    if (group.size() == 1) {
      root.ChildAdd(Outline(group.front()));
      continue;
    }
    auto node = std::make_shared<CGroup>();
    for (const Placed& placed : group) node->ChildAdd(Outline(placed));
    root.ChildAdd(std::shared_ptr<CNode>(node));
  }
  SaveLXFFSource source;
  source.documentSize = CommonTypes::SizeI{kDocumentSize, kDocumentSize};
  source.root = &root;
  Archivers::MemoryStreamRW<> stream;
  if (SaveLXFFV1(stream, source)) Fail(design.path + " could not be written");
  return stream.Bytes();
}

// Library ids: 1 circle, 36 and 43 and 47 stars of 5, 8 and 16 points, 49 and 51 flowers
// of 6 and 12 petals, 57 rounded square, 60 banner, 29 crescent.
std::vector<Design> Designs() {
  const Color red = 0xFFD23C3C, gold = 0xFFF2C230, blue = 0xFF2F6DB5, green = 0xFF3E9A4C;
  const Color pink = 0xFFE98AB4, white = 0xFFF8F8F0, navy = 0xFF1F2D5C, orange = 0xFFF08A24;
  return {
      {"Sampler.fyx", {{{1, 250, 500, 300, blue}}, {{36, 500, 500, 300, gold}}, {{49, 750, 500, 300, pink}}}},
      {"Shapes/Star 5.fyx", {{{36, 500, 500, 800, gold}}}},
      {"Shapes/Star 8.fyx", {{{43, 500, 500, 800, orange}}}},
      {"Shapes/Star 16.fyx", {{{47, 500, 500, 800, red}}}},
      {"Shapes/Flower 6.fyx", {{{49, 500, 500, 800, pink}, {1, 500, 500, 220, gold}}}},
      {"Shapes/Flower 12.fyx", {{{51, 500, 500, 800, white}, {1, 500, 500, 240, gold}}}},
      {"Frames/Rounded Frame.fyx", {{{57, 500, 500, 900, green}, {57, 500, 500, 700, white}}}},
      {"Frames/Banner.fyx", {{{60, 500, 500, 900, red}}}},
      {"Motifs/Flowers/Daisy Chain.fyx",
       {{{50, 150, 500, 260, white}, {1, 150, 500, 80, gold}},
        {{50, 383, 500, 260, white}, {1, 383, 500, 80, gold}},
        {{50, 617, 500, 260, white}, {1, 617, 500, 80, gold}},
        {{50, 850, 500, 260, white}, {1, 850, 500, 80, gold}}}},
      {"Motifs/Stars/Night Sky.fyx",
       {{{57, 500, 500, 950, navy}},
        {{29, 700, 300, 300, white}},
        {{36, 250, 250, 160, gold}},
        {{36, 400, 650, 110, gold}},
        {{43, 750, 750, 140, gold}},
        {{36, 200, 800, 90, gold}}}},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) Fail("usage: make_design_gallery <gallery folder>");
  const std::filesystem::path folder = argv[1];
  for (const Design& design : Designs()) {
    const std::filesystem::path file = folder / design.path;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) Fail("cannot make " + file.parent_path().string());
    const std::vector<std::uint8_t> bytes = DocumentBytes(design);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) Fail("cannot write " + file.string());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) Fail("cannot write " + file.string());
  }
  return 0;
}

/*
 * Checks how applique pieces become separate DXF, SVG or FCM files, through both forms of
 * WriteMultipleAppliques: one appends pairs of name and bytes to a list in memory, the other
 * writes into a folder and uses callbacks to look for existing files and ask about them. The
 * memory form is compared with the single-format writers called directly, and its output then
 * serves, through InMemory, as the expected content for the folder form. A return value of true
 * means that the answer was Cancel; failures arrive as exceptions that carry the path.
 */
#include "export/vectorwriting/AppliquePiecesWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fundamentals/ArchiverStreams.h"

namespace applique_pieces_writer_test {

using namespace KyvSoftware::Graphics;
using KyvSoftware::Archivers::MemoryStreamRW;

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// A closed axis-aligned rectangle, tenths of a millimetre.
std::vector<PointF> Rect(float x, float y, float w, float h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
}

// One outline with a corner at the origin, so width and height are also its bounds: Piece(352,
// 200) measures 35.2 by 20 mm.
VectorShape Piece(float w, float h) {
  VectorShape shape;
  shape.outlines.push_back(Rect(0, 0, w, h));
  return shape;
}

VectorWriteUnits Units(EVectorUnit unit) { return VectorWriteUnits{unit, {}}; }

std::vector<std::string> Names(const std::vector<VectorShape>& shapes, EWriteAplq_Format format,
                               EVectorUnit unit, bool preferMillimetres, const std::string& baseName = "P") {
  AppliqueFiles files;
  EXPECT_FALSE(WriteMultipleAppliques(shapes, files, format, Units(unit), preferMillimetres, baseName));
  std::vector<std::string> names;
  for (const auto& file : files) names.push_back(file.first);
  return names;
}

// A folder of its own for one test, removed with its content when the object goes out of scope. It
// must not be copied, since each copy would remove the same folder.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "fyx-applique-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    fs::remove_all(path, ignored);
  }
  // Ends with a slash, because the expected paths are made by putting the file name straight
  // behind it.
  std::string Folder() const { return path.string() + "/"; }
  void Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A set, because directory order is unspecified. Comparing it whole also reveals temporary files
  // left behind.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.insert(entry.path().filename().string());
    return names;
  }
};

const Bytes kOld{'o', 'l', 'd'};

// Sizes in millimetres are rounded up: 352 tenths are 35.2 mm and become 36, while 200 tenths stay
// 20. The number in the name is the position in the list, counted from 1.
TEST(AppliquePiecesWriter, NamesTheHeartExample) {
  const std::vector<VectorShape> shapes{Piece(10, 10), Piece(10, 10), Piece(352, 200)};
  EXPECT_EQ(Names(shapes, EWriteAplq_Format::Svg, EVectorUnit::Millimetres, false, "Heart").at(2),
            "Heart_03_36x20mm.svg");
}

// Several rules meet in these names. A unit of millimetres or inches stands whatever
// preferMillimetres says; the flag decides for points and pixels. Points add _pts for DXF and SVG
// but not for FCM. Millimetres are rounded up with a small tolerance, so 100.1 tenths give 11 but
// 100.005 give 10, while inches have two decimals and a comma: 317.5 / 254 becomes 1,25. The
// format numbers 7 and -1 are named as DXF.
TEST(AppliquePiecesWriter, NamesSizesUnitsAndExtensions) {
  struct Case {
    float w, h;
    EWriteAplq_Format format;
    EVectorUnit unit;
    bool preferMillimetres;
    const char* name;
  };
  const auto fmt = [](int v) { return static_cast<EWriteAplq_Format>(v); };
  const Case cases[] = {
      {100.0f, 100.1f, EWriteAplq_Format::Dxf, EVectorUnit::Millimetres, false, "P_01_10x11mm.dxf"},
      {100.005f, 0.0f, EWriteAplq_Format::Dxf, EVectorUnit::Millimetres, false, "P_01_10x0mm.dxf"},
      {317.5f, 508.0f, EWriteAplq_Format::Dxf, EVectorUnit::Inches, true, "P_01_1,25x2,00in.dxf"},
      {100.0f, 100.0f, EWriteAplq_Format::Svg, EVectorUnit::Points, true, "P_01_10x10mm_pts.svg"},
      {100.0f, 100.0f, EWriteAplq_Format::Fcm, EVectorUnit::Points, true, "P_01_10x10mm.fcm"},
      {100.0f, 100.0f, EWriteAplq_Format::Dxf, EVectorUnit::Points, false, "P_01_0,39x0,39in_pts.dxf"},
      {254.0f, 127.0f, EWriteAplq_Format::Svg, EVectorUnit::Pixels, false, "P_01_1,00x0,50in.svg"},
      {254.0f, 127.0f, EWriteAplq_Format::Svg, EVectorUnit::Pixels, true, "P_01_26x13mm.svg"},
      {254.0f, 127.0f, EWriteAplq_Format::Fcm, EVectorUnit::Inches, true, "P_01_1,00x0,50in.fcm"},
      {254.0f, 127.0f, EWriteAplq_Format::Svg, EVectorUnit::Millimetres, false, "P_01_26x13mm.svg"},
      {20.0f, 30.0f, fmt(7), EVectorUnit::Millimetres, false, "P_01_2x3mm.dxf"},
      {20.0f, 30.0f, fmt(-1), EVectorUnit::Millimetres, false, "P_01_2x3mm.dxf"},
  };
  for (const Case& c : cases) {
    const auto names = Names({Piece(c.w, c.h)}, c.format, c.unit, c.preferMillimetres);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], c.name) << c.w << " x " << c.h;
  }
}

// Covers both ways of being empty: no outline at all, and one outline with no points. Each still
// gets its number and a file, with size 0.
TEST(AppliquePiecesWriter, APieceWithoutPointsIsZeroBySize) {
  VectorShape empty;
  empty.outlines.emplace_back();
  EXPECT_EQ(Names({VectorShape{}, empty}, EWriteAplq_Format::Svg, EVectorUnit::Millimetres, false),
            (std::vector<std::string>{"P_01_0x0mm.svg", "P_02_0x0mm.svg"}));
  EXPECT_EQ(Names({VectorShape{}}, EWriteAplq_Format::Dxf, EVectorUnit::Inches, false),
            (std::vector<std::string>{"P_01_0,00x0,00in.dxf"}));
}

// A list of 101 pieces crosses both steps in width, from 09 to 10 and from 99 to 100. The padding
// is a minimum, so longer numbers are not cut.
TEST(AppliquePiecesWriter, NumbersHaveAtLeastTwoDigits) {
  const std::vector<VectorShape> shapes(101, Piece(10, 10));
  const auto names = Names(shapes, EWriteAplq_Format::Dxf, EVectorUnit::Millimetres, false);
  ASSERT_EQ(names.size(), 101u);
  EXPECT_EQ(names[0], "P_01_1x1mm.dxf");
  EXPECT_EQ(names[8], "P_09_1x1mm.dxf");
  EXPECT_EQ(names[9], "P_10_1x1mm.dxf");
  EXPECT_EQ(names[98], "P_99_1x1mm.dxf");
  EXPECT_EQ(names[99], "P_100_1x1mm.dxf");
  EXPECT_EQ(names[100], "P_101_1x1mm.dxf");
}

TEST(AppliquePiecesWriter, SeparatorsInTheBaseNameStayInTheName) {
  // The length is given because a string built from the literal alone would end at the zero byte.
  const std::string withNul("a\0b", 3);
  // Slash and zero byte become underscores while dots stay: without the slash they cannot lead out
  // of the folder.
  EXPECT_EQ(Names({Piece(10, 10)}, EWriteAplq_Format::Svg, EVectorUnit::Millimetres, false, "../up/x").at(0),
            ".._up_x_01_1x1mm.svg");
  EXPECT_EQ(Names({Piece(10, 10)}, EWriteAplq_Format::Svg, EVectorUnit::Millimetres, false, withNul).at(0),
            "a_b_01_1x1mm.svg");
}

// A piece of three outlines whose largest is in the middle, with curve data.
VectorShape MixedPiece() {
  VectorShape shape;
  // Each call adds an outline together with its curve entry of points and types, so the two lists
  // stay in step. The large outline alone has mixed types, so types that did not move along with
  // their points would show in the FCM bytes.
  shape.push_back(Rect(100, 100, 10, 10), {Rect(100, 100, 10, 10), {1, 1, 1, 1, 1}});
  shape.push_back(Rect(0, 0, 300, 200), {Rect(0, 0, 300, 200), {1, 0, 1, 0, 1}});
  shape.push_back(Rect(150, 50, 20, 20), {Rect(150, 50, 20, 20), {1, 1, 1, 1, 1}});
  return shape;
}

// The same piece put in order by hand: the largest last.
VectorShape MixedPieceOrdered() {
  VectorShape shape;
  shape.push_back(Rect(100, 100, 10, 10), {Rect(100, 100, 10, 10), {1, 1, 1, 1, 1}});
  shape.push_back(Rect(150, 50, 20, 20), {Rect(150, 50, 20, 20), {1, 1, 1, 1, 1}});
  shape.push_back(Rect(0, 0, 300, 200), {Rect(0, 0, 300, 200), {1, 0, 1, 0, 1}});
  return shape;
}

// The style expected for a piece that brings none. Alpha comes first in fillColour: 255 makes it
// opaque, and 128 three times is #808080.
VectorRenderParameters Grey() {
  VectorRenderParameters grey;
  grey.fillColour = {255, 128, 128, 128};
  grey.hasFill = true;
  return grey;
}

TEST(AppliquePiecesWriter, WritesEachFormatAsItsWriterWithTheLargestOutlineLast) {
  const VectorWriteUnits mm = Units(EVectorUnit::Millimetres);
  // One entry is already present, to show that the calls append and leave earlier files alone; the
  // three results then sit at indexes 1 to 3.
  AppliqueFiles files{{"kept", {1, 2, 3}}};
  ASSERT_FALSE(WriteMultipleAppliques({MixedPiece()}, files, EWriteAplq_Format::Dxf, mm, false, "M"));
  ASSERT_FALSE(WriteMultipleAppliques({MixedPiece()}, files, EWriteAplq_Format::Svg, mm, false, "M"));
  ASSERT_FALSE(WriteMultipleAppliques({MixedPiece()}, files, EWriteAplq_Format::Fcm, mm, false, "M"));
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0], (AppliqueFiles::value_type{"kept", {1, 2, 3}}));

  const VectorShape ordered = MixedPieceOrdered();
  MemoryStreamRW<> dxf;
  WriteDXF({ordered}, dxf, mm);
  EXPECT_EQ(files[1].first, "M_01_30x20mm.dxf");
  EXPECT_EQ(files[1].second, dxf.Bytes());

  MemoryStreamRW<> svg;
  WriteSVG({ordered}, svg, mm, Grey(), {});
  EXPECT_EQ(files[2].first, "M_01_30x20mm.svg");
  EXPECT_EQ(files[2].second, svg.Bytes());
  const std::string svgText(files[2].second.begin(), files[2].second.end());
  EXPECT_NE(svgText.find("style=\"fill:#808080; fill-opacity:1.000000; stroke:none; fill-rule:evenodd; \""),
            std::string::npos);

  // The curve entries are placed and written with their types, named by the file name.
  std::vector<std::vector<PointF>> points;
  std::vector<std::vector<std::int32_t>> types;
  for (const auto& [p, t] : *ordered.curveData) {
    points.push_back(p);
    types.push_back(t);
  }
  // Works on the points in place, so it has to run before WriteFCM: the bytes under test hold the
  // placed points.
  ASSERT_TRUE(OffsetAndCheckFCMPoints(points));
  MemoryStreamRW<> fcm;
  WriteFCM(FCMPointSource{&points, nullptr}, types, fcm, "M_01_30x20mm.fcm");
  EXPECT_EQ(files[3].first, "M_01_30x20mm.fcm");
  EXPECT_EQ(files[3].second, fcm.Bytes());
}

TEST(AppliquePiecesWriter, FcmWithoutCurveDataWritesCornersAndOwnStylesStayInSvg) {
  VectorShape plain;
  // The largest outline is already last, so plain can go to the writers without reordering, and
  // with no curve data the FCM writer gets no list of types. The bounds run from -50 to 150 and
  // from -50 to 50, hence 200 / 254 = 0,79 by 100 / 254 = 0,39 inches in the name.
  plain.outlines = {Rect(0, 0, 10, 10), Rect(-50, -50, 200, 100)};
  VectorRenderParameters red;
  red.fillColour = {255, 255, 0, 0};
  red.hasFill = true;
  plain.renderParameters = red;
  const VectorWriteUnits in = Units(EVectorUnit::Inches);

  AppliqueFiles files;
  WriteMultipleAppliques({plain}, files, EWriteAplq_Format::Fcm, in, true, "C");
  WriteMultipleAppliques({plain}, files, EWriteAplq_Format::Svg, in, true, "C");
  ASSERT_EQ(files.size(), 2u);

  // A copy, because placing the points would otherwise move the outlines that the SVG comparison
  // below still uses.
  std::vector<std::vector<PointF>> points = plain.outlines;
  ASSERT_TRUE(OffsetAndCheckFCMPoints(points));
  MemoryStreamRW<> fcm;
  WriteFCM(FCMPointSource{&points, nullptr}, fcm, "C_01_0,79x0,39in.fcm");
  EXPECT_EQ(files[0].first, "C_01_0,79x0,39in.fcm");
  EXPECT_EQ(files[0].second, fcm.Bytes());

  MemoryStreamRW<> svg;
  // Grey is passed here too, yet the piece's own red wins: grey is a default, not an override.
  WriteSVG({plain}, svg, in, Grey(), {});
  EXPECT_EQ(files[1].second, svg.Bytes());
  const std::string svgText(files[1].second.begin(), files[1].second.end());
  EXPECT_NE(svgText.find("fill:#FF0000"), std::string::npos);
  EXPECT_EQ(svgText.find("#808080"), std::string::npos);
}

// The second piece is 4000 tenths or 400 mm wide, which is too much. The exception leaves the
// first file in the list, and the third piece is never reached. In this form the path in the
// exception is the bare file name.
TEST(AppliquePiecesWriter, MemoryFormKeepsEarlierPiecesWhenOneIsTooBigForTheMat) {
  AppliqueFiles files;
  try {
    WriteMultipleAppliques({Piece(10, 10), Piece(4000, 10), Piece(10, 10)}, files, EWriteAplq_Format::Fcm,
                           Units(EVectorUnit::Millimetres), false, "F");
    FAIL() << "no exception";
  } catch (const WriteAplq_TooBigForFcm& e) {
    EXPECT_EQ(e.Path(), "F_02_400x1mm.fcm");
  }
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].first, "F_01_1x1mm.fcm");
}

// The file form's callbacks, counting their calls.
struct Questions {
  std::vector<std::string> checked, asked;
  EWriteAplq_OverwriteCallback answer = EWriteAplq_OverwriteCallback::Overwrite;
  std::function<bool(const std::string&)> Exists() {
    // Captures this, so the object must stay alive and in place for as long as the callback is in
    // use.
    return [this](const std::string& path) {
      checked.push_back(path);
      return fs::exists(path);
    };
  }
  std::function<EWriteAplq_OverwriteCallback(const std::string&)> Ask() {
    return [this](const std::string& path) {
      asked.push_back(path);
      return answer;
    };
  }
};

// Gives the names and bytes that the folder tests expect. It has to use the same units and
// preference as they do, or the names would no longer agree.
AppliqueFiles InMemory(const std::vector<VectorShape>& shapes, EWriteAplq_Format format, const std::string& base) {
  AppliqueFiles files;
  WriteMultipleAppliques(shapes, files, format, Units(EVectorUnit::Millimetres), false, base);
  return files;
}

TEST(AppliquePiecesWriter, AnEmptyListWritesNothingAndAsksNothing) {
  TempDir dir;
  Questions q;
  EXPECT_FALSE(WriteMultipleAppliques({}, EWriteAplq_Format::Svg, Units(EVectorUnit::Millimetres), false,
                                      dir.Folder(), "E", q.Exists(), q.Ask()));
  EXPECT_TRUE(q.checked.empty());
  EXPECT_TRUE(q.asked.empty());
  EXPECT_TRUE(dir.Entries().empty());
}

// Files two and three exist beforehand. The first path is checked and found free, the second is
// checked and asked about, and the third is neither checked nor asked about, because one answer
// covers the rest.
TEST(AppliquePiecesWriter, AsksOnceThenOverwritesUnasked) {
  const std::vector<VectorShape> shapes{Piece(10, 10), Piece(20, 20), Piece(30, 30)};
  const AppliqueFiles expected = InMemory(shapes, EWriteAplq_Format::Dxf, "Q");
  // Any answer but Cancel overwrites.
  for (const auto answer : {EWriteAplq_OverwriteCallback::Overwrite, static_cast<EWriteAplq_OverwriteCallback>(7)}) {
    TempDir dir;
    dir.Put(expected[1].first, kOld);
    dir.Put(expected[2].first, kOld);
    Questions q;
    q.answer = answer;
    EXPECT_FALSE(WriteMultipleAppliques(shapes, EWriteAplq_Format::Dxf, Units(EVectorUnit::Millimetres), false,
                                        dir.Folder(), "Q", q.Exists(), q.Ask()));
    EXPECT_EQ(q.checked, (std::vector<std::string>{dir.Folder() + expected[0].first,
                                                   dir.Folder() + expected[1].first}));
    EXPECT_EQ(q.asked, (std::vector<std::string>{dir.Folder() + expected[1].first}));
    std::set<std::string> names;
    for (const auto& [name, bytes] : expected) {
      EXPECT_EQ(dir.Get(name), bytes) << name;
      names.insert(name);
    }
    EXPECT_EQ(dir.Entries(), names);  // no temporary file left behind
  }
}

// True reports the cancel, and nothing is undone: the first piece stays on disk, the second keeps
// its old bytes and the third is not created.
TEST(AppliquePiecesWriter, CancelStopsBeforeTheAskedPiece) {
  const std::vector<VectorShape> shapes{Piece(10, 10), Piece(20, 20), Piece(30, 30)};
  const AppliqueFiles expected = InMemory(shapes, EWriteAplq_Format::Svg, "Q");
  TempDir dir;
  dir.Put(expected[1].first, kOld);
  Questions q;
  q.answer = EWriteAplq_OverwriteCallback::Cancel;
  EXPECT_TRUE(WriteMultipleAppliques(shapes, EWriteAplq_Format::Svg, Units(EVectorUnit::Millimetres), false,
                                     dir.Folder(), "Q", q.Exists(), q.Ask()));
  EXPECT_EQ(q.asked.size(), 1u);
  EXPECT_EQ(dir.Get(expected[0].first), expected[0].second);
  EXPECT_EQ(dir.Get(expected[1].first), kOld);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{expected[0].first, expected[1].first}));
}

// The missing folder is not created, and the exception names the full path of the file, folder
// included.
TEST(AppliquePiecesWriter, AFolderThatDoesNotExistIsABadWrite) {
  TempDir dir;
  Questions q;
  const std::string folder = dir.Folder() + "missing/";
  try {
    WriteMultipleAppliques({Piece(10, 10)}, EWriteAplq_Format::Dxf, Units(EVectorUnit::Millimetres), false, folder,
                           "B", q.Exists(), q.Ask());
    FAIL() << "no exception";
  } catch (const WriteAplq_BadWriteException& e) {
    EXPECT_EQ(e.Path(), folder + "B_01_1x1mm.dxf");
  }
  EXPECT_TRUE(dir.Entries().empty());
}

// The question comes first and is answered with Overwrite, and then the piece turns out too big.
// The old file must survive that, so it may not be opened for writing until the new content is
// complete.
TEST(AppliquePiecesWriter, APieceTooBigForTheMatLeavesItsOldFile) {
  const std::vector<VectorShape> shapes{Piece(10, 10), Piece(2000, 3000)};
  TempDir dir;
  const std::string first = "T_01_1x1mm.fcm", second = "T_02_200x300mm.fcm";
  dir.Put(second, kOld);
  Questions q;
  try {
    WriteMultipleAppliques(shapes, EWriteAplq_Format::Fcm, Units(EVectorUnit::Millimetres), false, dir.Folder(),
                           "T", q.Exists(), q.Ask());
    FAIL() << "no exception";
  } catch (const WriteAplq_TooBigForFcm& e) {
    EXPECT_EQ(e.Path(), dir.Folder() + second);
  }
  EXPECT_EQ(q.asked, (std::vector<std::string>{dir.Folder() + second}));
  // Just the first piece is passed, because the second would make the memory form throw as well;
  // alone it still gets number 01 and so the same name.
  EXPECT_EQ(dir.Get(first), InMemory({shapes[0]}, EWriteAplq_Format::Fcm, "T").at(0).second);
  EXPECT_EQ(dir.Get(second), kOld);
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{first, second}));
}

// The target is an inner folder, so a file that went one level up would land in dir, where Entries
// would show it.
TEST(AppliquePiecesWriter, AHostileBaseNameWritesInsideTheFolder) {
  TempDir dir;
  fs::create_directory(dir.path / "inner");
  Questions q;
  EXPECT_FALSE(WriteMultipleAppliques({Piece(10, 10)}, EWriteAplq_Format::Svg, Units(EVectorUnit::Millimetres),
                                      false, (dir.path / "inner").string() + "/", "../x", q.Exists(), q.Ask()));
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"inner"}));
  EXPECT_TRUE(fs::exists(dir.path / "inner" / ".._x_01_1x1mm.svg"));
}

TEST(AppliquePiecesWriter, AnEntryThatCannotBeReplacedIsABadWrite) {
  // A folder in the file's place cannot be replaced by a file, whoever runs the test.
  TempDir dir;
  fs::create_directory(dir.path / "D_01_1x1mm.dxf");
  Questions q;
  EXPECT_THROW(WriteMultipleAppliques({Piece(10, 10)}, EWriteAplq_Format::Dxf, Units(EVectorUnit::Millimetres),
                                      false, dir.Folder(), "D", q.Exists(), q.Ask()),
               WriteAplq_BadWriteException);
  // fs::exists is true for a folder too, so the question is still asked once before the write
  // fails.
  EXPECT_EQ(q.asked.size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir.path / "D_01_1x1mm.dxf"));
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"D_01_1x1mm.dxf"}));
}

}  // namespace

}  // namespace applique_pieces_writer_test

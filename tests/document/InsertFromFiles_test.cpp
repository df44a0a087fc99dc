/*
 * Exercises inserting vector files into a document, from the choice of reader by file ending to
 * the group that lands under the root. Most tests build bytes with the program's own savers, put
 * them in a scratch folder and call the step function that InsertFromVectorFiles returns, then
 * look at the error, the root's children and the recorded stores. SVG input goes through the
 * global g_loadSVGGraphics instead, which a scope object replaces for one test and puts back. The
 * later tests take drawings to the edge of the float range, where an insert must either give
 * finite boxes or leave the document as it was.
 */
#include "document/InsertFromFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/IUndoRedo.h"
#include "draw/KyvCurvePath.h"
#include "document/selection/ISelection.h"
#include "document/IEditing.h"
#include "document/SVGImportHook.h"
#include "draw/BezierPath.h"
#include "draw/CardinalPath.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBoundsCache.h"
#include "draw/io/Graphics7KT.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/WorkPool.h"

namespace insert_from_files_test {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using DocumentTest::Root;
using Error = EInsertFromFileError;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A scratch folder removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // of its own and not a temporary. On failure the constructor throws, and the destructor then
    // does not run.
    std::string pattern = (std::filesystem::temp_directory_path() / "fyx-insert-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path = pattern;
  }
  ~TempDir() {
    // The overload taking an error code reports a failed removal through it, so nothing about the
    // removal is thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // The name may hold subfolders, but they must exist already, since ofstream creates none. The
  // stream closes on return, so the bytes are flushed before the caller opens the path.
  std::wstring Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Wide(name);
  }
  // Builds the path without touching the disk, so it also serves for files that are meant to be
  // missing.
  std::wstring Wide(const std::string& name) const { return Utf8ToUtf16((path / name).string()); }
};

// A drawing document file of the given tree.
Bytes DocumentBytes(const CRoot& root) {
  Archivers::MemoryStreamRW<> out;
  SaveLXFFSource source;
  // Only a pointer is handed over: the tree must outlive the save, which a temporary such as
  // *Drawing() does, because it lives until the end of the caller's full expression.
  source.root = &root;
  EXPECT_FALSE(SaveLXFFV1(out, source));
  return out.Bytes();
}

// Two paths whose bounds, line widths included, are {100, 200, 50, 20}.
std::unique_ptr<CRoot> Drawing() {
  // Half of a line's width lies on each side of the outline: 105 - 5 = 100 on the left and 135 +
  // 10 + 5 = 150 on the right. The centre is therefore (125, 210), which the centring test relies
  // on.
  auto root = std::make_unique<CRoot>();
  auto wide = DocumentTest::Square(105, 205, 10, L"wide");
  wide->GetLine().m_width = 10;  // reaches from 100 to 120 and 200 to 220
  root->ChildAdd(std::shared_ptr<CNode>(wide));
  auto thin = DocumentTest::Square(135, 205, 10, L"thin");
  thin->GetLine().m_width = 10;  // reaches to 150
  root->ChildAdd(std::shared_ptr<CNode>(thin));
  return root;
}

Bytes RobotBytes(const CRoot& root, CVectorDrawingDocProperties props = {}) {
  Archivers::MemoryStreamRW<> out;
  // Zero is success here, unlike the document saver above, whose result is tested for being empty.
  // A failed EXPECT does not stop the function, so bytes come back either way.
  EXPECT_EQ(Save7KTGraphics(out, props, &root), 0);
  return out.Bytes();
}

// Installs a loader for one test and restores the previous one.
struct LoaderScope {
  // The old loader is moved out in the initialiser, before the body overwrites the global. Scopes
  // that nest unwind in reverse order, so the outermost one restores the loader that was there
  // first.
  explicit LoaderScope(SVGGraphicsLoader loader) : previous(std::move(g_loadSVGGraphics)) {
    g_loadSVGGraphics = std::move(loader);
  }
  ~LoaderScope() { g_loadSVGGraphics = std::move(previous); }
  SVGGraphicsLoader previous;
};

// A loaded SVG drawing: a group named drawing holding one path.
SVGLoadResult LoadedSVG() {
  // Builds a new group on each call, because the result owns its nodes and a loader may be called
  // for several files.
  auto group = std::make_unique<CGroup>();
  group->SetName(L"drawing");
  group->ChildAdd(std::shared_ptr<CNode>(DocumentTest::Square(0, 0, 10)));
  return {false, 0, std::move(group), {}};
}

// Makes a step function for a list of one file and calls it once, so the result is that file's and
// no position is kept between calls.
InsertFromVectorFilesStageResult Step(IDocument& document, const std::wstring& path, InsertFromFileParams params = {}) {
  return document.RootNode()->InsertFromVectorFiles({path}, params)();
}

// Also checks that the result names file 0, on failure as well as on success: an index is missing
// only once the list is used up.
optional<Error> ErrorOf(IDocument& document, const std::wstring& path, InsertFromFileParams params = {}) {
  const InsertFromVectorFilesStageResult r = Step(document, path, params);
  EXPECT_EQ(r.fileIndex, optional<std::uint32_t>(0u));
  return r.error;
}

}  // namespace

TEST(InsertFromFiles, ReaderChosenByTheEndingWithoutCase) {
  TempDir dir;
  // The same document bytes go into the file of every case, so a difference in the outcome comes
  // from the ending alone.
  const Bytes document = DocumentBytes(*Drawing());
  std::vector<std::wstring> svgCalls;
  // The lambda refers to svgCalls, which is declared first and so outlives the loader.
  LoaderScope loader([&](const wchar_t* path, CurveType type) {
    EXPECT_EQ(type, CurveType_Bezier);
    svgCalls.push_back(path);
    return LoadedSVG();
  });
  struct Case {
    std::string name;
    bool svg;
    optional<Error> error;
  };
  const Case cases[] = {
      {"Leaf.SVG", true, {}},
      {"Leaf.LXFF", false, {}},
      {"Leaf.fYx", false, {}},
      // A document file is no robot file.
      {"Leaf.7kt", false, Error::UnrecognisedFileType},
      {"Leaf.7KTX", false, Error::UnrecognisedFileType},
      {"leaf.svgz", false, Error::UnrecognisedFileType},
      {"svg", false, Error::UnrecognisedFileType},
      {"Leaf.txt", false, Error::UnrecognisedFileType},
  };
  for (const Case& c : cases) {
    // A new document for each case keeps the count of children at exactly one or zero.
    auto doc = MakeDocument();
    const std::wstring path = dir.Write(c.name, document);
    svgCalls.clear();
    EXPECT_EQ(ErrorOf(*doc, path), c.error) << c.name;
    EXPECT_EQ(svgCalls.size(), c.svg ? 1u : 0u) << c.name;
    EXPECT_EQ(Root(*doc).GetKids().size(), c.error ? 0u : 1u) << c.name;
  }
  // The ending alone is no file name.
  auto doc = MakeDocument();
  // Neither name is a file on disk. The second still succeeds because the installed loader never
  // opens the path it is given, while the first has to be turned down for its name.
  EXPECT_EQ(ErrorOf(*doc, L".svg"), Error::UnrecognisedFileType);
  EXPECT_EQ(ErrorOf(*doc, L"a.svg"), optional<Error>());
}

TEST(InsertFromFiles, SVGErrorsAreMapped) {
  auto doc = MakeDocument();
  // The file need not exist: the loaders below ignore the path.
  const std::wstring path = L"/drawings/leaf.svg";
  struct Case {
    const char* what;
    SVGGraphicsLoader loader;
    optional<Error> error;
    std::string reason;  // what the reader says comes along
  };
  // The cases fix how a loader's result is read. With the first member true, a second member of 1
  // means there was nothing to import and 0 means a failure to read. With it false, the node must
  // still be a group that has children.
  const Case cases[] = {
      {"no loader", nullptr, Error::CouldNotRead, ""},
      {"nothing to import", [](const wchar_t*, CurveType) { return SVGLoadResult{true, 1, nullptr, {}}; },
       Error::NoUsableVectorGraphics, ""},
      {"failed", [](const wchar_t*, CurveType) { return SVGLoadResult{true, 0, nullptr, {}}; }, Error::CouldNotRead, ""},
      {"failed, saying why", [](const wchar_t*, CurveType) { return SVGLoadResult{true, 0, nullptr, "Too deep."}; },
       Error::CouldNotRead, "Too deep."},
      {"no group", [](const wchar_t*, CurveType) { return SVGLoadResult{false, 0, DocumentTest::Square(0, 0, 1)->Clone(), {}}; },
       Error::NoUsableVectorGraphics, ""},
      {"empty group", [](const wchar_t*, CurveType) { return SVGLoadResult{false, 0, std::make_unique<CGroup>(), {}}; },
       Error::NoUsableVectorGraphics, ""},
      {"throws", [](const wchar_t*, CurveType) -> SVGLoadResult { throw std::runtime_error("bad"); },
       Error::CouldNotRead, ""},
  };
  for (const Case& c : cases) {
    LoaderScope loader(c.loader);
    // One document serves all the cases, so the check for an empty root also shows that no earlier
    // failure left something behind.
    const InsertFromVectorFilesStageResult result = Step(*doc, path);
    EXPECT_EQ(result.error, c.error) << c.what;
    // A reason comes only from the loader's result. The text of a thrown exception is not passed
    // on: the loader that throws "bad" gives an empty reason.
    EXPECT_EQ(result.reason, c.reason) << c.what;
    EXPECT_TRUE(Root(*doc).GetKids().empty()) << c.what;
    // The reading half alone says the same.
    const LoadedVectorFile loaded = LoadVectorFileForInsert(path, {});
    EXPECT_EQ(loaded.error, c.error) << c.what;
    EXPECT_EQ(loaded.reason, c.reason) << c.what;
  }
}

TEST(InsertFromFiles, InsertedDrawingIsOneSelectedGroupAndOneUndoStep) {
  auto doc = MakeDocument();
  Root(*doc).ChildAdd(std::shared_ptr<CNode>(DocumentTest::Square(0, 0, 5, L"old")));
  // Something is selected beforehand so that the test can tell replacing the selection from adding
  // to it.
  Root(*doc).GetChild(0)->AddFlags(kNodeSelected);
  // Attached after the old square is in place, so the single call expected below is the insert's.
  DocumentTest::DidStoreLog stores(*doc);
  LoaderScope loader([](const wchar_t*, CurveType) { return LoadedSVG(); });

  EXPECT_EQ(ErrorOf(*doc, L"x.svg"), optional<Error>());
  ASSERT_EQ(Root(*doc).GetKids().size(), 2u);
  const auto group = std::dynamic_pointer_cast<CGroup>(Root(*doc).GetChild(1));
  ASSERT_NE(group, nullptr);
  // A name set by the loader is kept: the group is not renamed to "x" after the file.
  EXPECT_EQ(group->GetName(), L"drawing");
  EXPECT_EQ(group->GetKids().size(), 1u);
  EXPECT_FALSE(DocumentTest::IsSelected(*Root(*doc).GetChild(0)));
  for (const CNode& n : NodeRangeC(*group)) EXPECT_TRUE(DocumentTest::IsSelected(n));
  ASSERT_EQ(stores.calls.size(), 1u);
  EXPECT_EQ(stores.calls[0].name, (Localization::LocalizableString{"undo.insert_from_file", "Insert From File"}));
  // ApplyUndo returns the id of the step it undid. The old square was added straight to the root,
  // outside that step, so it is the one child left.
  EXPECT_EQ(doc->UndoRedo()->ApplyUndo(), optional<std::string>("undo.insert_from_file"));
  EXPECT_EQ(Root(*doc).GetKids().size(), 1u);
}

// The boxes the insert's check asks of the placed paths are worked out where the file is
// read: the document's cache takes them in and computes none of them again, and each is
// the path's own box in the document.
TEST(InsertFromFiles, ThePlacedPathsAreBoundedWhereTheFileIsRead) {
  LoaderScope loader([](const wchar_t*, CurveType) {
    auto group = std::make_unique<CGroup>();
    group->SetName(L"drawing");
    auto inner = std::make_shared<CGroup>();
    // Squares 0 to 2 sit directly in the group and 3 and 4 in a scaled inner group, so paths at
    // both depths are covered. The sizes and positions differ, so a box kept for the wrong path
    // would show.
    for (int i = 0; i < 5; ++i) {
      auto square = DocumentTest::Square(10.0f * i, 3.0f * i, 4.0f + i);
      square->GetLine().m_visible = i == 2;  // a line shown is bounded with it, outside the cache
      if (i < 3)
        group->ChildAdd(std::shared_ptr<CNode>(std::move(square)));
      else
        inner->ChildAdd(std::shared_ptr<CNode>(std::move(square)));
    }
    inner->SetMatrix(CMatrix3x3::MakeScale(1.5f, 0.5f, 0, 0));
    group->ChildAdd(inner);
    return SVGLoadResult{false, 0, std::move(group), {}};
  });
  auto doc = MakeDocument();
  Root(*doc).ChildAdd(std::shared_ptr<CNode>(DocumentTest::Square(-50, -50, 5, L"old")));
  InsertFromFileParams params;
  params.centreOnOrigin = true;
  const LoadedVectorFile loaded = LoadVectorFileForInsert(L"x.svg", params);
  ASSERT_FALSE(loaded.error);
  ASSERT_NE(loaded.bounds, nullptr);
  // Five paths less the one with a visible line, i == 2, leaves four boxes worked out during
  // loading.
  EXPECT_EQ(loaded.bounds->Computed(), 4u);
  ASSERT_NE(doc->PathBounds(), nullptr);
  // Compared as a difference, since the document's cache may have computed boxes before the
  // insert.
  const std::size_t before = doc->PathBounds()->Computed();
  EXPECT_EQ(InsertLoadedVectorFile(*doc, loaded), optional<Error>());
  EXPECT_EQ(doc->PathBounds()->Computed(), before);
  const CNode& placed = *Root(*doc).GetKids().back();
  std::size_t paths = 0;
  for (const CNode& node : NodeRangeC(placed)) {
    if (dynamic_cast<const CPathBase*>(&node) == nullptr) continue;
    ++paths;
    const optional<CommonTypes::RectF> kept = doc->PathBounds()->BoundBox(node);
    const optional<CommonTypes::RectF> own = GetBoundBox(node, false, CMatrix3x3());
    ASSERT_TRUE(kept && own);
    // Compares bits and not values: even 0 against -0 would fail. The kept box must come from the
    // same arithmetic, not merely be close.
    EXPECT_EQ(std::memcmp(&*kept, &*own, sizeof(CommonTypes::RectF)), 0);
  }
  EXPECT_EQ(paths, 5u);
  // Asking for all five boxes costs one computation, for the path whose line is visible. The other
  // four are answered from what the loading handed over.
  EXPECT_EQ(doc->PathBounds()->Computed(), before + 1);
}

TEST(InsertFromFiles, CentreOnOriginMovesEveryTopLevelNode) {
  TempDir dir;
  const std::wstring path = dir.Write("Leaf.fyx", DocumentBytes(*Drawing()));
  for (const bool centre : {true, false}) {
    auto doc = MakeDocument();
    InsertFromFileParams params;
    params.centreOnOrigin = centre;
    ASSERT_EQ(ErrorOf(*doc, path, params), optional<Error>());
    const auto& group = *Root(*doc).GetChild(0);
    // The shift goes onto the children and the group keeps an identity matrix, whether centring is
    // asked for or not.
    EXPECT_EQ(group.GetMatrix(), CMatrix3x3());
    ASSERT_EQ(group.GetKids().size(), 2u);
    // The bounds {100, 200, 50, 20} have their centre at 100 + 50/2 = 125 and 200 + 20/2 = 210,
    // hence the move by (-125, -210).
    for (const auto& kid : group.GetKids())
      EXPECT_EQ(kid->GetMatrix(), centre ? CMatrix3x3::MakeTranslation(-125, -210) : CMatrix3x3()) << centre;
  }
}

TEST(InsertFromFiles, CentringComesAfterAChildsOwnTransform) {
  // The child's square runs from (10, 20) to (30, 40) in the drawing: centre (20, 30).
  LoaderScope loader([](const wchar_t*, CurveType) {
    auto group = std::make_unique<CGroup>();
    auto square = DocumentTest::Square(0, 0, 10);
    square->GetLine().m_width = 0;
    // Maps x to 2x + 10 and y to 2y + 20, so the corner (10, 10) lands on (30, 40).
    square->SetMatrix(CMatrix3x3({2, 0, 10, 0, 2, 20, 0, 0, 1}));
    group->ChildAdd(std::shared_ptr<CNode>(square));
    return SVGLoadResult{false, 0, std::move(group), {}};
  });
  auto doc = MakeDocument();
  InsertFromFileParams params;
  params.centreOnOrigin = true;
  ASSERT_EQ(ErrorOf(*doc, L"scaled.svg", params), optional<Error>());
  // The move by (-20, -30) is applied after the child's matrix: 10 - 20 = -10 and 20 - 30 = -10,
  // with the scale untouched. Applied before it, the move would be doubled and give -30 and -40.
  EXPECT_EQ(Root(*doc).GetChild(0)->GetKids().front()->GetMatrix(), CMatrix3x3({2, 0, -10, 0, 2, -10, 0, 0, 1}));
}

TEST(InsertFromFiles, GroupIsNamedAfterTheFileAndNodesGetNewUuids) {
  TempDir dir;
  // Write does not create folders, so these have to be there first.
  std::filesystem::create_directories(dir.path / "a" / "b");
  const auto drawing = Drawing();
  const std::wstring path = dir.Write("a/b/Leaf.fyx", DocumentBytes(*drawing));
  auto doc = MakeDocument();
  // The same file twice: ids that are new only against the file, but equal between the two
  // inserts, would be caught below.
  const auto step = doc->RootNode()->InsertFromVectorFiles({path, path}, {});
  EXPECT_EQ(step().error, optional<Error>());
  EXPECT_EQ(step().error, optional<Error>());
  ASSERT_EQ(Root(*doc).GetKids().size(), 2u);
  std::set<UUID> uuids;
  for (const CNode& n : NodeRangeC(*drawing)) uuids.insert(n.GetUuid());
  // The set holds distinct ids and count the nodes seen. They stay equal only while each inserted
  // node brings an id that neither the source drawing nor an earlier node has.
  std::size_t count = uuids.size();
  for (const auto& group : Root(*doc).GetKids()) {
    // The name is the file's without folders and ending, and a second insert of the same file gets
    // no distinguishing suffix.
    EXPECT_EQ(group->GetName(), L"Leaf");
    for (const CNode& n : NodeRangeC(*group)) {
      uuids.insert(n.GetUuid());
      ++count;
    }
  }
  EXPECT_EQ(uuids.size(), count);
}

TEST(InsertFromFiles, DocumentFileErrors) {
  TempDir dir;
  Bytes newer = DocumentBytes(*Drawing());
  // With this one byte changed, the otherwise intact file must be refused as newer and not as
  // corrupt.
  newer[9] = 1;
  Bytes corrupt = DocumentBytes(*Drawing());
  // Cuts the end off and leaves the start alone, so the file is still recognised and fails only
  // later, as corrupt data.
  corrupt.resize(corrupt.size() - 10);
  struct Case {
    std::string name;
    Bytes bytes;
    Error error;
  };
  const Case cases[] = {
      {"empty.fyx", DocumentBytes(CRoot()), Error::NoUsableVectorGraphics},
      {"short.fyx", Bytes{'%', 'L', 'X'}, Error::UnrecognisedFileType},
      {"newer.lxff", newer, Error::NewerVersion},
      {"corrupt.fyx", corrupt, Error::DataIsCorrupt},
  };
  for (const Case& c : cases) {
    auto doc = MakeDocument();
    DocumentTest::DidStoreLog stores(*doc);
    EXPECT_EQ(ErrorOf(*doc, dir.Write(c.name, c.bytes)), c.error) << c.name;
    EXPECT_TRUE(Root(*doc).GetKids().empty()) << c.name;
    // A failed insert must not leave an empty undo step either.
    EXPECT_TRUE(stores.calls.empty()) << c.name;
  }
  auto doc = MakeDocument();
  // The ending is known, so a missing file is a failure to read and not an unrecognised type.
  EXPECT_EQ(ErrorOf(*doc, dir.Wide("missing.fyx")), Error::CouldNotRead);
  EXPECT_EQ(ErrorOf(*doc, dir.Wide("missing.7kt")), Error::CouldNotRead);
}

TEST(InsertFromFiles, RobotFiles) {
  TempDir dir;
  CRoot drawing;
  std::shared_ptr<CCardinalPath> cardinal = MakeCardinalPath();
  const CommonTypes::PointI points[2] = {{0, 0}, {40, 20}};
  const int types[2] = {1, 1};
  cardinal->AddCurve(points, types, 2);
  drawing.ChildAdd(std::shared_ptr<CNode>(cardinal));
  CVectorDrawingDocProperties props;
  props.m_width = 300;
  props.m_height = 100;

  auto doc = MakeDocument();
  ASSERT_EQ(ErrorOf(*doc, dir.Write("Quilt.7KT", RobotBytes(drawing, props))), optional<Error>());
  const auto& group = *Root(*doc).GetChild(0);
  EXPECT_EQ(group.GetName(), L"Quilt");
  // Moved by half the work area and filtered into an editable path.
  const auto& path = *group.GetKids().front();
  EXPECT_EQ(path.GetTypeName(), "KyvCurvePath");
  // The move comes from the work area in the properties, 300/2 = 150 and 100/2 = 50, and not from
  // the box of the drawing, whose points run only to (40, 20).
  EXPECT_EQ(path.GetMatrix(), CMatrix3x3::MakeTranslation(-150, -50));
  EXPECT_NE(path.GetUuid(), cardinal->GetUuid());

  Bytes textOnly;
  {
    Archivers::MemoryStreamRW<> out;
    // Passes command lines along with the drawing. The resulting file must be read as holding no
    // usable graphics, though the drawing given to the saver has a path.
    Save7KTGraphics_New(out, props, &drawing, true, std::vector<std::string>{"IN;", "PU0,0;", "PD4,4;", "EN;"});
    textOnly = out.Bytes();
  }
  Bytes newer = RobotBytes(drawing, props);
  newer[72] = 1;
  Bytes notRobot = RobotBytes(drawing, props);
  // With its first byte changed the file is no longer recognised, even though the ending is right:
  // the ending chooses the reader, and the reader still checks the content.
  notRobot[0] = 'x';
  struct Case {
    std::string name;
    Bytes bytes;
    Error error;
  };
  const Case cases[] = {
      {"text.7kt", textOnly, Error::NoUsableVectorGraphics},
      {"newer.7kt", newer, Error::NewerVersion},
      {"other.7ktx", notRobot, Error::UnrecognisedFileType},
      {"noroot.7kt", RobotBytes(CRoot(), props), Error::NoUsableVectorGraphics},
  };
  for (const Case& c : cases) {
    auto fresh = MakeDocument();
    EXPECT_EQ(ErrorOf(*fresh, dir.Write(c.name, c.bytes)), c.error) << c.name;
    EXPECT_TRUE(Root(*fresh).GetKids().empty()) << c.name;
  }
}

// A drawing its arithmetic cannot carry is refused by the reader, in a document file and
// in a robot file alike, and one whose box is not finite by the insert itself: plain or
// centred, nothing lands in the document.
TEST(InsertFromFiles, DrawingsBeyondTheDrawingRangeAreRefused) {
  TempDir dir;
  // Puts the large value into the points themselves, with the matrix left alone, so that it is the
  // range of points that is tested.
  const auto withPoint = [](float x) {
    auto root = Drawing();
    auto far = DocumentTest::Square(x, 0, 10, L"far");
    root->ChildAdd(std::shared_ptr<CNode>(far));
    return root;
  };
  auto nanMatrix = Drawing();
  // Element 2 is the x translation, as the matrices written out in these tests show. GetMatrix
  // gives a reference, so this writes into the node.
  nanMatrix->GetChild(1)->GetMatrix()[2] = std::nanf("");
  // Finite everywhere, but scaled so far that the box is not.
  auto huge = Drawing();
  // The square starts at x = 105, and 3e37 * 105 = 3.15e39 is past the largest float, about
  // 3.4e38, although matrix and points are each finite.
  huge->GetChild(0)->SetMatrix(CMatrix3x3({3e37f, 0, 0, 0, 3e37f, 0, 0, 0, 1}));
  huge->GetChild(1)->SetMatrix(CMatrix3x3({-3e37f, 0, 0, 0, 1, 0, 0, 0, 1}));
  struct Case {
    std::string name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"point.fyx", DocumentTest::DrawingFileOf(*withPoint(-1.7e38f))},
      {"matrix.fyx", DocumentTest::DrawingFileOf(*nanMatrix)},
      {"point.7kt", RobotBytes(*withPoint(-1.7e38f))},
      {"matrix.7kt", RobotBytes(*nanMatrix)},
      {"huge.fyx", DocumentBytes(*huge)},
  };
  for (const Case& c : cases) {
    for (const bool centre : {false, true}) {
      auto doc = MakeDocument();
      DocumentTest::DidStoreLog stores(*doc);
      InsertFromFileParams params;
      params.centreOnOrigin = centre;
      EXPECT_EQ(ErrorOf(*doc, dir.Write(c.name, c.bytes), params), Error::DataIsCorrupt) << c.name << centre;
      EXPECT_TRUE(Root(*doc).GetKids().empty()) << c.name;
      EXPECT_TRUE(stores.calls.empty()) << c.name;
    }
  }
  // Just within the range a drawing still goes in, centred on the origin.
  auto doc = MakeDocument();
  InsertFromFileParams params;
  params.centreOnOrigin = true;
  // 16777200 lies just below 2^24 = 16777216, where neighbouring floats are 1 apart.
  ASSERT_EQ(ErrorOf(*doc, dir.Write("edge.fyx", DocumentBytes(*withPoint(16777200.0f))), params), optional<Error>());
  const CommonTypes::RectF box = GetBBoxRecurse(Root(*doc), true, CMatrix3x3());
  EXPECT_TRUE(std::isfinite(box.x) && std::isfinite(box.width));
  // The tolerance of 2 leaves room for that rounding in the points and in the shift.
  EXPECT_NEAR(box.x + box.width / 2, 0, 2);
}

// A square, a small curve and a path its matrix moves to x = -1.7e38: points and
// matrices finite, the drawing's box 1.7e38 wide.
std::unique_ptr<CRoot> FarReachingDrawing() {
  auto root = std::make_unique<CRoot>();
  root->ChildAdd(std::shared_ptr<CNode>(DocumentTest::Square(0, 0, 100, L"square")));
  std::shared_ptr<CBezierPath> curve = MakeBezierPath();
  constexpr auto C = StatesCornerNonCorner::Corner;
  constexpr auto N = StatesCornerNonCorner::NonCorner;
  curve->AddSplitUpCurve(std::vector<CommonTypes::PointF>{{10, 10}, {10, 60}, {60, 60}, {60, 10}}, {C, N, N, C});
  curve->SetName(L"curve");
  root->ChildAdd(curve);
  auto far = DocumentTest::Square(0, 0, 10, L"far");
  // The distance is in the matrix and the points stay small. The same -1.7e38 as a point is
  // refused by the reader, as the test above shows, so this way the drawing gets as far as being
  // placed.
  far->SetMatrix(CMatrix3x3::MakeTranslation(-1.7e38f, 0));
  root->ChildAdd(std::shared_ptr<CNode>(far));
  return root;
}

// The size is checked as well as the corner, since a width can overflow while both edges are
// finite: from -1.7e38 to 3e38 is 4.7e38.
bool IsFinite(const CommonTypes::RectF& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Centred, such a drawing's curve lands at x = 8.5e37, where its bounds once overflowed:
// it goes in with finite bounds all through. Beside a drawing as far out on the other
// side, the document's box would be wider than floats reach: that insert is refused, and
// nothing changes.
TEST(InsertFromFiles, AFarReachingDrawingIsPlacedOnlyWithFiniteBounds) {
  TempDir dir;
  const Bytes bytes = DocumentBytes(*FarReachingDrawing());
  const std::wstring path = dir.Write("far.fyx", bytes);
  {
    auto doc = MakeDocument();
    InsertFromFileParams params;
    params.centreOnOrigin = true;
    ASSERT_EQ(ErrorOf(*doc, path, params), optional<Error>());
    const CommonTypes::RectF box = GetBBoxRecurse(Root(*doc), true, CMatrix3x3());
    ASSERT_TRUE(IsFinite(box));
    // Floats just below 1.7e38 are about 1e31 apart, so 1e32 allows some ten steps of rounding.
    EXPECT_NEAR(box.width, 1.7e38f, 1e32f);
    EXPECT_LE(std::fabs(box.x + box.width / 2), 1e32f);
    for (const CNode& node : NodeRangeC(Root(*doc))) {
      if (!node.IsPathNode()) continue;
      // Each path is also bounded alone, through its full transform, because a finite box for the
      // whole does not prove that each part was computed without overflow.
      const optional<CommonTypes::RectF> own = GetBoundBox(node, true, node.GetCTM());
      ASSERT_TRUE(own.has_value());
      EXPECT_TRUE(IsFinite(*own)) << Utf16ToUtf8(node.GetName());
    }
  }
  auto doc = MakeDocument();
  auto beyond = DocumentTest::Square(0, 0, 10, L"beyond");
  // Finite by itself, but too far from the drawing in the file: even if that were centred and
  // reached only to -8.5e37, the joint width would be 3e38 + 8.5e37 = 3.85e38, above 3.4e38.
  beyond->SetMatrix(CMatrix3x3::MakeTranslation(3e38f, 0));
  Root(*doc).ChildAdd(std::shared_ptr<CNode>(beyond));
  DocumentTest::DidStoreLog stores(*doc);
  EXPECT_EQ(ErrorOf(*doc, path), Error::DataIsCorrupt);
  EXPECT_EQ(Root(*doc).GetKids().size(), 1u);
  EXPECT_TRUE(stores.calls.empty());
}

// The check of the placed drawing against what the document holds takes the boxes the
// document keeps of paths without a line: an edit in place that raises no change id, its
// undo and its redo are each seen, so the refusal follows the drawing as it is.
TEST(InsertFromFiles, TheCheckOfTheWholeBoxFollowsEveryEditOfWhatTheDocumentHolds) {
  // On one thread the cache answers the document's boxes; on several they are bounded afresh.
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    const SharedThreadsScope pool(threads);
    TempDir dir;
    const std::wstring path = dir.Write("far.fyx", DocumentBytes(*FarReachingDrawing()));
    InsertFromFileParams params;
    params.centreOnOrigin = true;
    auto doc = MakeDocument();
    auto held = DocumentTest::Square(0, 0, 10, L"held");
    // With the line hidden, the box is one the document's cache keeps, which is what could go
    // stale.
    held->GetLine().m_visible = false;
    doc->Editing()->AddNewNodes({held}, {"undo.add", "Add"});
    // Looks the path up by name on each use instead of holding on to a pointer, so the edits reach
    // the node that is in the document now, also after the undo.
    const auto live = [&]() -> CPathBase& {
      for (CNode& node : NodeRange(Root(*doc)))
        if (node.GetName() == L"held") return static_cast<CPathBase&>(node);
      throw std::runtime_error("no held path");
    };
    const auto moveInPlace = [&](float x) {
      // Writes the point directly, with no call that would tell the document or its cache about
      // the change.
      static_cast<CKyvCurvePath&>(live()).GetCurves()[0].m_points[1] = CommonTypes::PointF{x, 0};
    };
    // Each insert that goes in is taken out again by hand: the document keeps the one path.
    const auto insertAndTakeBack = [&]() -> optional<Error> {
      const optional<Error> error = ErrorOf(*doc, path, params);
      // The inserted group is the root's last child. It is removed directly and not by an undo, so
      // the document's own steps are not run back.
      if (!error) Root(*doc).ChildRemove(Root(*doc).GetKids().back().get());
      EXPECT_EQ(Root(*doc).GetKids().size(), 1u);
      return error;
    };
    // Near, then far enough that the whole box would pass the floats, and back: the
    // document's box is known from before each time.
    ASSERT_NE(doc->PathBounds(), nullptr);
    // Fills the cache first. Without a box already kept there would be nothing out of date for the
    // next edit to expose.
    doc->PathBounds()->BoundBox(live());
    EXPECT_EQ(insertAndTakeBack(), optional<Error>());
    // The centred drawing reaches to -8.5e37, so the whole box would be 3.85e38 wide and the
    // insert must fail.
    moveInPlace(3e38f);
    EXPECT_EQ(insertAndTakeBack(), Error::DataIsCorrupt);
    moveInPlace(10);
    EXPECT_EQ(insertAndTakeBack(), optional<Error>());
    // Far through a step of its own, then its undo.
    doc->Selection()->SelectNone(nullptr, EDryRun::Perform);
    doc->Selection()->SelectByIndices({0});
    doc->Selection()->ApplyTransform(CMatrix3x3::MakeTranslation(3e38f, 0), true, nullptr, {"undo.move", "Move"});
    EXPECT_EQ(insertAndTakeBack(), Error::DataIsCorrupt);
    // The insert just before was refused and stored no step, so the step undone here is the move.
    doc->UndoRedo()->ApplyUndo();
    EXPECT_EQ(insertAndTakeBack(), optional<Error>());
    // A line shown widens the box beyond the geometry's, which alone still fits.
    moveInPlace(2e38f);
    EXPECT_EQ(insertAndTakeBack(), optional<Error>());
    live().GetLine().m_visible = true;
    // Half the width goes to each side, so the path now spans about -1e38 to 3e38. That is 4e38
    // wide and too much, with the geometry unchanged.
    live().GetLine().m_width = 2e38f;
    EXPECT_EQ(insertAndTakeBack(), Error::DataIsCorrupt);
    // The width stays at 2e38: a hidden line must not count, however wide it is.
    live().GetLine().m_visible = false;
    EXPECT_EQ(insertAndTakeBack(), optional<Error>());
  }
}

TEST(InsertFromFiles, StepFunctionWalksTheListOncePerCall) {
  TempDir dir;
  const std::wstring good = dir.Write("good.fyx", DocumentBytes(*Drawing()));
  const std::wstring bad = dir.Write("bad.fyx", Bytes{1, 2, 3});
  auto doc = MakeDocument();
  const auto step = doc->RootNode()->InsertFromVectorFiles({good, bad, good}, {});
  // Nothing is read before the first call.
  EXPECT_TRUE(Root(*doc).GetKids().empty());
  const InsertFromVectorFilesStageResult first = step();
  EXPECT_EQ(first.fileIndex, optional<std::uint32_t>(0u));
  EXPECT_FALSE(first.error.has_value());
  const InsertFromVectorFilesStageResult second = step();
  EXPECT_EQ(second.fileIndex, optional<std::uint32_t>(1u));
  // The failure belongs to the second file alone: the position has moved on, and the next call
  // takes the third.
  EXPECT_EQ(second.error, optional<Error>(Error::UnrecognisedFileType));
  // A copy goes on where the other stopped.
  const auto copy = step;
  const InsertFromVectorFilesStageResult third = copy();
  EXPECT_EQ(third.fileIndex, optional<std::uint32_t>(2u));
  EXPECT_FALSE(third.error.has_value());
  // Called twice to show that the end is stable: a finished step function keeps returning neither
  // an index nor an error, and does not start the list again.
  for (int i = 0; i < 2; ++i) {
    const InsertFromVectorFilesStageResult done = step();
    EXPECT_FALSE(done.fileIndex.has_value());
    EXPECT_FALSE(done.error.has_value());
  }
  // Two good files, one of them inserted through the copy, and nothing from the bad one.
  EXPECT_EQ(Root(*doc).GetKids().size(), 2u);
}

TEST(InsertFromFiles, AThrowingReaderFailsItsFileAndTheNextGoesOn) {
  int calls = 0;
  LoaderScope loader([&](const wchar_t*, CurveType) -> SVGLoadResult {
    // Throws only on the first call, so the two files differ in nothing but their order.
    if (++calls == 1) throw std::runtime_error("broken");
    return LoadedSVG();
  });
  auto doc = MakeDocument();
  const auto step = doc->RootNode()->InsertFromVectorFiles({L"a.svg", L"b.svg"}, {});
  const InsertFromVectorFilesStageResult first = step();
  EXPECT_EQ(first.fileIndex, optional<std::uint32_t>(0u));
  // The exception is turned into an error result inside the step, and does not reach the caller or
  // end the walk through the list.
  EXPECT_EQ(first.error, optional<Error>(Error::CouldNotRead));
  const InsertFromVectorFilesStageResult second = step();
  EXPECT_EQ(second.fileIndex, optional<std::uint32_t>(1u));
  EXPECT_FALSE(second.error.has_value());
  EXPECT_EQ(Root(*doc).GetKids().size(), 1u);
}

}  // namespace insert_from_files_test

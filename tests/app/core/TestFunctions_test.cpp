/*
 * Covers the test menu as a whole: the environment switch that allows it, the order and numbering
 * of its entries, what the entries do to a document or to the tools, and the conversion of SVG
 * files to drawing files. Entries are run by name through RunEntry, on documents built here, and
 * callbacks record messages and supply file choices. Several tests replace global hooks or change
 * process-wide modes; scope objects put these back at the end, so that a test does not affect
 * those after it.
 */
#include "core/TestFunctions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TemporaryWorkingDirectory.h"
#include "document/DocumentFile.h"
#include "document/DocumentNotifications.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "document/SVGImportHook.h"
#include "draw/Group.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/ScopeGuard.h"
#include "tools/create/FreehandCurve.h"
#include "tools/debug/DebugTools.h"
#include "vectors/SVGGraphics.h"

namespace test_functions_test {

namespace {

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;
using CommonTypes::PointF;

constexpr const char* kSwitch = "KYV_PD_ALLOW_TEST_MENU";

std::shared_ptr<CKyvCurvePath> Triangle(float dx) {
  auto path = std::make_shared<CKyvCurvePath>();
  // The outline closes on its first point. The shift moves the whole triangle, so shifts of 0 and
  // 100 give shapes at 0 to 50 and 100 to 150 that do not overlap.
  const std::vector<PointF> points = {{dx, 0}, {dx + 50, 0}, {dx + 20, 40}, {dx, 0}};
  const std::vector<int> corners(points.size(), 1);
  path->AddCurve(points.data(), corners.data(), points.size());
  return path;
}

// Records the messages; the chooser answers the given paths.
struct Callbacks {
  std::vector<std::string> messages;
  // Left without a value, it stands for a choice the user cancelled.
  optional<std::vector<std::string>> chosen;
  int choices = 0;

  TestFunctionMessageBox MessageBox() {
    // Both callbacks point back to this object, so it must outlive whatever holds them.
    return [this](std::string text) {
      messages.push_back(std::move(text));
      return ETestFunctionMsgBoxResult::OK;
    };
  }
  TestFunctionChooseFiles ChooseFiles() {
    return [this] {
      ++choices;
      return chosen;
    };
  }
};

// The real SVG reader, with every path it reads set to the non-zero winding rule, so that
// the conversion's even-odd rule shows.
class SVGLoaderScope {
 public:
  // The global loader is moved out here and replaced in the body, and the destructor moves it
  // back. Conversions that should show the winding rule must therefore run while this object
  // lives.
  SVGLoaderScope() : m_previous(std::move(g_loadSVGGraphics)) {
    g_loadSVGGraphics = [](const wchar_t* path, CurveType type) {
      SVGLoadResult result = LoadSVGGraphics(path, type);
      // A failed load has no node and is passed on untouched, so tests of unreadable files see the
      // real result.
      if (result.node)
        for (CNode& node : NodeRange(*result.node))
          if (auto* drawn = dynamic_cast<CPathBase*>(&node)) drawn->GetFill().m_option = 1;
      return result;
    };
  }
  ~SVGLoaderScope() { g_loadSVGGraphics = std::move(m_previous); }

 private:
  SVGGraphicsLoader m_previous;
};

// The page is 20 by 10 units, far from square, which shows that the converted document does not
// take its size from the SVG.
const char* const kTwoRectangles =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20mm' height='10mm' viewBox='0 0 20 10'>"
    "<rect x='1' y='1' width='5' height='5' fill='red'/>"
    "<rect x='10' y='1' width='5' height='8' fill='blue'/></svg>";

LoadLXFFResult LoadDrawingFile(const std::string& path) {
  const std::string text = ReadTextFile(path);
  // The bytes are copied into memory, so the file is already closed when the loader runs.
  Archivers::MemoryStreamRW<> stream(std::vector<std::uint8_t>(text.begin(), text.end()));
  return LoadLXFF(stream, LoadLXFFParams{});
}

std::unique_ptr<IDocument> DocumentWithGroupOfTwoPaths() {
  std::unique_ptr<IDocument> document = MakeDocument();
  // The paths sit one level below the root, inside a group, so a change that looked only at the
  // root's direct children would miss them.
  auto group = std::make_shared<CGroup>();
  group->ChildAdd(Triangle(0));
  group->ChildAdd(Triangle(100));
  document->RootNode()->Get()->ChildAdd(group);
  return document;
}

// The pointers do not own the nodes. Tests call this again after a change or an undo instead of
// relying on pointers taken earlier.
std::vector<CPathBase*> PathsOf(IDocument& document) {
  std::vector<CPathBase*> paths;
  for (CNode& node : NodeRange(*document.RootNode()->GetAsNode()))
    if (auto* drawn = dynamic_cast<CPathBase*>(&node)) paths.push_back(drawn);
  return paths;
}

// Counts the appearance notices for the life of the object.
class AppearanceHookScope {
 public:
  AppearanceHookScope() : m_previous(g_ntfyObjectAppearanceDidChange) {
    // The hook keeps a pointer to this object, so the destructor must put the previous one back
    // before the object goes. The previous hook is not called in the meantime.
    g_ntfyObjectAppearanceDidChange = [this](IDocument* document, void* sender) {
      documents.push_back(document);
      senders.push_back(sender);
    };
  }
  ~AppearanceHookScope() { g_ntfyObjectAppearanceDidChange = m_previous; }

  std::vector<IDocument*> documents;
  std::vector<void*> senders;

 private:
  DocumentHook m_previous;
};

// The entry of the list by name, run once.
void RunEntry(const std::vector<TestFunction>& list, const std::string& name) {
  // Separators have an empty name and no function, so looking up a real name does not run one.
  for (const TestFunction& entry : list)
    if (entry.name == name) return entry.function();
  // FAIL returns from this function only; the calling test is marked as failed but carries on.
  FAIL() << "no entry " << name;
}

}  // namespace

// The answer is fixed by the first call, so one process can test only one value. Each case
// therefore runs in a child process, which sets the variable, asks, reverses the variable and asks
// again. It exits with 0 only if the first answer is the expected one and the second is the same.
// The variable is changed in the child alone, so the parent's environment stays as it was.
TEST(TestMenuSwitch, IsReadOncePerProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // each child starts with the switch unread
  struct Case {
    const char* value;  // null: unset
    bool allowed;
  };
  // "10" is accepted as well as "1", while "0", "y" and an empty value are refused just like an
  // unset variable.
  const Case cases[] = {{"1", true}, {"10", true}, {nullptr, false}, {"", false}, {"0", false}, {"y", false}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          if (c.value != nullptr)
            setenv(kSwitch, c.value, 1);
          else
            unsetenv(kSwitch);
          const bool first = IsTestMenuAllowed();
          // A change after the first call is not seen.
          if (first)
            unsetenv(kSwitch);
          else
            setenv(kSwitch, "1", 1);
          const bool second = IsTestMenuAllowed();
          std::exit(first == c.allowed && second == first ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << (c.value ? c.value : "unset");
  }
}

TEST(TestFunctionList, HoldsTheEntriesInMenuOrder) {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  // The callbacks may be empty while the list is built; they matter only when an entry that needs
  // them runs.
  const std::vector<TestFunction> list = MakeTestFunctionList(100, *document, *tools, {}, {});
  // A null stands for a separator. The names must match exactly, since the other tests find
  // entries by them.
  const char* const names[] = {
      "Export Embroidery (cwd/export-embroidery-nnn.zr4)",
      nullptr,
      "Convert All Lines To EndCaps - Round",
      "Convert All Lines To EndCaps - Flat",
      "Convert All Lines To Join - Round",
      "Convert All Lines To Join - Bevel",
      "Convert All Lines To Join - MitreClipped (as Miter on OSX)",
      "Convert All Lines To Join - Miter",
      "Convert All Lines To Mitre Limit 5",
      "Convert All Lines To Mitre Limit 10 (Default)",
      "Convert All Lines To Mitre Limit 15",
      "Convert All Lines To Mitre Limit 20",
      "Convert All Lines To Mitre Limit 25",
      nullptr,
      "Rect Tool",
      nullptr,
      "Toggle Create Freehand Mode (Normal -> MouseTrace -> Pointize1st",
      nullptr,
      "SVG to FYX",
  };
  // ASSERT stops here on a wrong size, so the loop cannot read past the end of names.
  ASSERT_EQ(list.size(), std::size(names));
  std::uint32_t id = 100;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TestFunction& entry = list[i];
    if (names[i] == nullptr) {
      EXPECT_TRUE(entry.isSeparator) << i;
      EXPECT_EQ(entry.id, 0u) << i;
      EXPECT_EQ(entry.name, "") << i;
      EXPECT_FALSE(static_cast<bool>(entry.function)) << i;
    } else {
      EXPECT_FALSE(entry.isSeparator) << i;
      // Only named entries use up a number: the export gets 100, the entry after the separator 101
      // and the last one 114. With 19 rows and 4 separators, the next free number is 100 + 15 =
      // 115. A separator has number 0 whatever the starting number is.
      EXPECT_EQ(entry.id, id++) << i;
      EXPECT_EQ(entry.name, names[i]) << i;
      EXPECT_TRUE(static_cast<bool>(entry.function)) << i;
    }
  }
  EXPECT_EQ(id, 115u);
}

TEST(TestFunctionList, EachLineChangeSetsItsField) {
  struct Case {
    const char* name;
    std::int32_t cap, join;
    float limit;
  };
  // A new line has cap 2, join 2 and limit 10; the paths start from cap 1, join 1, limit 7.
  const Case cases[] = {
      {"Convert All Lines To EndCaps - Round", 2, 1, 7},
      {"Convert All Lines To EndCaps - Flat", 0, 1, 7},
      {"Convert All Lines To Join - Round", 1, 2, 7},
      {"Convert All Lines To Join - Bevel", 1, 1, 7},
      {"Convert All Lines To Join - MitreClipped (as Miter on OSX)", 1, 0, 7},
      {"Convert All Lines To Join - Miter", 1, 3, 7},
      {"Convert All Lines To Mitre Limit 5", 1, 1, 5},
      {"Convert All Lines To Mitre Limit 10 (Default)", 1, 1, 10},
      {"Convert All Lines To Mitre Limit 15", 1, 1, 15},
      {"Convert All Lines To Mitre Limit 20", 1, 1, 20},
      {"Convert All Lines To Mitre Limit 25", 1, 1, 25},
  };
  for (const Case& c : cases) {
    std::unique_ptr<IDocument> document = DocumentWithGroupOfTwoPaths();
    for (CPathBase* path : PathsOf(*document)) {
      path->GetLine().m_cap = 1;
      path->GetLine().m_join = 1;
      path->GetLine().m_miterLimit = 7;
      path->GetLine().m_visible = false;  // changed whether on or off
      // No entry sets the width, so 13 must still be there afterwards.
      path->GetLine().m_width = 13;
    }
    std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
    // The list is a temporary that lives until RunEntry returns, which is long enough for the
    // entry to run.
    RunEntry(MakeTestFunctionList(0, *document, *tools, {}, {}), c.name);
    for (CPathBase* path : PathsOf(*document)) {
      EXPECT_EQ(path->GetLine().m_cap, c.cap) << c.name;
      EXPECT_EQ(path->GetLine().m_join, c.join) << c.name;
      EXPECT_EQ(path->GetLine().m_miterLimit, c.limit) << c.name;
      EXPECT_FALSE(path->GetLine().m_visible) << c.name;
      EXPECT_EQ(path->GetLine().m_width, 13) << c.name;
    }
  }
}

TEST(TestFunctionList, ALineChangeIsOneUndoStep) {
  std::unique_ptr<IDocument> document = DocumentWithGroupOfTwoPaths();
  std::vector<RorodIdev::Localization::LocalizableString> stored;
  // Records the name of each undo state as it is stored, so that the number of steps can be
  // checked as well as the name.
  document->UndoRedo()->SetNtfyDidStoreUndoStateFunction(
      [&stored](IDocument*, const RorodIdev::Localization::LocalizableString& name) { stored.push_back(name); });
  CNode& group = *document->RootNode()->GetAsNode()->GetKids().front();
  // The change numbers are noted before the entry runs. Afterwards both paths and the group around
  // them must have higher ones, so a change to a child also marks its parent.
  const std::int32_t groupId = group.GetChangeID();
  std::vector<std::int32_t> pathIds;
  for (CPathBase* path : PathsOf(*document)) pathIds.push_back(path->GetChangeID());
  // Installed after the document is built, so that notices from building it are not counted.
  AppearanceHookScope hook;

  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  RunEntry(MakeTestFunctionList(0, *document, *tools, {}, {}), "Convert All Lines To Mitre Limit 5");

  const std::vector<CPathBase*> paths = PathsOf(*document);
  ASSERT_EQ(paths.size(), 2u);
  // The paths come in the same order as before, so index i compares a path with its own earlier
  // number.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(paths[i]->GetLine().m_miterLimit, 5.0f);
    EXPECT_GT(paths[i]->GetChangeID(), pathIds[i]);
  }
  EXPECT_GT(group.GetChangeID(), groupId);
  // Two paths were changed but one state was stored, so a single undo covers them both.
  EXPECT_EQ(stored, (std::vector<RorodIdev::Localization::LocalizableString>{{"test.change-line", "Change Line"}}));
  EXPECT_EQ(document->UndoRedo()->CanUndo(), optional<std::string>("test.change-line"));
  // There is also just one notice for the two paths, and its sender is null.
  EXPECT_EQ(hook.documents, std::vector<IDocument*>{document.get()});
  EXPECT_EQ(hook.senders, std::vector<void*>{nullptr});

  ASSERT_TRUE(document->UndoRedo()->ApplyUndo().has_value());
  // 10 is the limit a new line starts with; the triangles were never given another.
  for (CPathBase* path : PathsOf(*document)) EXPECT_EQ(path->GetLine().m_miterLimit, 10.0f);
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
}

TEST(TestFunctionList, ALineChangeWithoutPathsStoresNothingAndStillAnnounces) {
  std::unique_ptr<IDocument> document = MakeDocument();
  // An empty group gives the walk a node to visit but no path to change.
  document->RootNode()->Get()->ChildAdd(std::make_shared<CGroup>());
  AppearanceHookScope hook;
  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  RunEntry(MakeTestFunctionList(0, *document, *tools, {}, {}), "Convert All Lines To Join - Bevel");
  // Without a path there is nothing to undo, yet the notice below is still sent once.
  EXPECT_FALSE(document->UndoRedo()->CanUndo().has_value());
  EXPECT_EQ(hook.documents, std::vector<IDocument*>{document.get()});
}

TEST(TestFunctionList, SelectsTheRectangleToolAndTogglesTheFreehandMode) {
  std::unique_ptr<IDocument> document = MakeDocument();
  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  // The entry selects the tool by this name, so it has to be registered before the entry runs.
  tools->RegisterActionTool("rectTempTool", MakeRectTempTool());
  const std::vector<TestFunction> list = MakeTestFunctionList(0, *document, *tools, {}, {});
  RunEntry(list, "Rect Tool");
  EXPECT_EQ(tools->CurrentActionToolName(true), optional<std::string>("rectTempTool"));

  // The mode belongs to the process and not to the document, so the guard toggles until the old
  // value is back. There are three modes in a ring: after one step from 2 to 0, two more steps
  // return to 2.
  const std::int32_t before = CreateFreehandTestMode();
  ScopeGuard reset([before] {
    while (CreateFreehandTestMode() != before) ToggleCreateFreehandTestMode();
  });
  RunEntry(list, "Toggle Create Freehand Mode (Normal -> MouseTrace -> Pointize1st");
  EXPECT_EQ(CreateFreehandTestMode(), (before + 1) % 3);
}

TEST(TestFunctionList, EntriesWithoutTheirCallbacksThrow) {
  // The export works with files in the current directory, so it gets a folder of its own.
  TemporaryWorkingDirectory folder;
  std::unique_ptr<IDocument> document = MakeDocument();
  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  const std::vector<TestFunction> list = MakeTestFunctionList(0, *document, *tools, {}, {});
  // This entry calls the empty file chooser straight away. The export below has an empty drawing,
  // so it fails on the message it tries to show.
  EXPECT_THROW(RunEntry(list, "SVG to FYX"), std::bad_function_call);
  EXPECT_THROW(RunEntry(list, "Export Embroidery (cwd/export-embroidery-nnn.zr4)"), std::bad_function_call);
}

TEST(SVGToFYX, NamesTheOutputAfterTheChosenFile) {
  // Only a final ".svg", in any mixture of cases, is replaced; any other ending is kept and ".fyx"
  // is added. So "/d/a.b" becomes "/d/a.b.fyx", and "/d/asvg" keeps its letters because it has no
  // dot. The stem keeps its case, and no file needs to exist.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/shape.svg", "/d/shape.fyx"}, {"/d/SHAPE.SVG", "/d/SHAPE.fyx"}, {"a.Svg", "a.fyx"},
      {"/d/a.b", "/d/a.b.fyx"},         {"/d/asvg", "/d/asvg.fyx"},       {".svg", ".fyx"},
      {"svg", "svg.fyx"},               {"", ".fyx"},                     {"/d/a.svg.txt", "/d/a.svg.txt.fyx"},
  };
  for (const auto& [chosen, output] : cases) EXPECT_EQ(ConvertedDrawingPath(chosen), output) << chosen;
}

TEST(SVGToFYX, WritesDrawingFilesThatOpen) {
  TemporaryWorkingDirectory folder;
  SVGLoaderScope loader;
  WriteTextFile(folder.PathOf("a.svg"), kTwoRectangles);
  WriteTextFile(folder.PathOf("b.SVG"), kTwoRectangles);
  Callbacks callbacks;
  callbacks.chosen = std::vector<std::string>{folder.PathOf("a.svg"), folder.PathOf("b.SVG")};
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  // A successful conversion is silent, so an empty list means that both files went through.
  EXPECT_TRUE(callbacks.messages.empty());

  for (const char* name : {"a.fyx", "b.fyx"}) {
    const LoadLXFFResult loaded = LoadDrawingFile(folder.PathOf(name));
    ASSERT_FALSE(loaded.error.has_value()) << name;
    ASSERT_TRUE(loaded.documentSize.has_value());
    // The size is 1000 by 1000 although the SVG page is 20 by 10.
    EXPECT_EQ(loaded.documentSize->width, 1000);
    EXPECT_EQ(loaded.documentSize->height, 1000);
    // The insertion's group is gone: the two rectangles stand at the top level.
    ASSERT_EQ(loaded.root->GetKids().size(), 2u) << name;
    for (const auto& kid : loaded.root->GetKids()) {
      const auto* drawn = dynamic_cast<const CPathBase*>(kid.get());
      ASSERT_NE(drawn, nullptr) << name;
      // The loader set this to 1, so the 0 must come from the conversion itself.
      EXPECT_EQ(drawn->GetFill().m_option, 0) << name;
    }
  }
}

TEST(SVGToFYX, NeverReplacesADrawingFile) {
  TemporaryWorkingDirectory folder;
  SVGLoaderScope loader;
  WriteTextFile(folder.PathOf("a.svg"), kTwoRectangles);
  // The content is no drawing; the file's mere existence is enough to stop the conversion.
  WriteTextFile(folder.PathOf("a.fyx"), "mine");
  WriteTextFile(folder.PathOf("c.svg"), kTwoRectangles);
  Callbacks callbacks;
  callbacks.chosen = std::vector<std::string>{folder.PathOf("a.svg"), folder.PathOf("c.svg")};
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  EXPECT_EQ(callbacks.messages,
            std::vector<std::string>{"The file " + folder.PathOf("a.fyx") + " already exists. Won't convert."});
  EXPECT_EQ(ReadTextFile(folder.PathOf("a.fyx")), "mine");
  // The refusal ends the whole run, so the second file is not converted although nothing stands in
  // its way.
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("c.fyx")));
}

TEST(SVGToFYX, StopsAtTheFirstFileThatCannotBeRead) {
  TemporaryWorkingDirectory folder;
  SVGLoaderScope loader;
  WriteTextFile(folder.PathOf("one.svg"), kTwoRectangles);
  WriteTextFile(folder.PathOf("three.svg"), kTwoRectangles);
  Callbacks callbacks;
  // The middle file was not written, so reading it fails between two good ones. What was converted
  // before it stays, and what follows is not tried.
  callbacks.chosen =
      std::vector<std::string>{folder.PathOf("one.svg"), folder.PathOf("two.svg"), folder.PathOf("three.svg")};
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  EXPECT_EQ(callbacks.messages, std::vector<std::string>{"Couldn't read " + folder.PathOf("two.svg")});
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("one.fyx")));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("two.fyx")));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("three.fyx")));
}

TEST(SVGToFYX, AFileThatIsNoDrawingLeavesNothingBehind) {
  TemporaryWorkingDirectory folder;
  SVGLoaderScope loader;
  // The text breaks off inside a tag, so the file opens but cannot be parsed.
  WriteTextFile(folder.PathOf("broken.svg"), "<svg xmlns='http://www.w3.org/2000/svg'><rect");
  Callbacks callbacks;
  callbacks.chosen = std::vector<std::string>{folder.PathOf("broken.svg")};
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  EXPECT_EQ(callbacks.messages, std::vector<std::string>{"Couldn't read " + folder.PathOf("broken.svg")});
  // An output left over from the failed try would block the next one, because an existing drawing
  // is not replaced.
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("broken.fyx")));

  // Mended, the same file converts on the next try.
  WriteTextFile(folder.PathOf("broken.svg"), kTwoRectangles);
  // Cleared so that the check below sees only the second run.
  callbacks.messages.clear();
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  EXPECT_TRUE(callbacks.messages.empty());
  EXPECT_FALSE(LoadDrawingFile(folder.PathOf("broken.fyx")).error.has_value());
}

TEST(SVGToFYX, AnOutputThatCannotBeCreatedIsReported) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
  TemporaryWorkingDirectory folder;
  SVGLoaderScope loader;
  std::filesystem::create_directory(folder.PathOf("locked"));
  const std::string chosen = folder.PathOf("locked/a.svg");
  // The source is written before the folder is locked, since nothing can be created there
  // afterwards.
  WriteTextFile(chosen, kTwoRectangles);
  // Read and execute rights still let the SVG be found and read; only creating the output fails.
  std::filesystem::permissions(folder.PathOf("locked"), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
  // Declared after folder, so it runs first at the end of the test. Without the rights back, the
  // folder could not be emptied, and its destructor ignores such errors.
  ScopeGuard unlock([&] { std::filesystem::permissions(folder.PathOf("locked"), std::filesystem::perms::owner_all); });
  Callbacks callbacks;
  callbacks.chosen = std::vector<std::string>{chosen};
  ConvertSVGFilesToDrawings(callbacks.MessageBox(), callbacks.ChooseFiles());
  EXPECT_EQ(callbacks.messages,
            std::vector<std::string>{"The file " + folder.PathOf("locked/a.fyx") + " cannot be created."});
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("locked/a.fyx")));
}

TEST(SVGToFYX, ACancelledChoiceDoesNothing) {
  TemporaryWorkingDirectory folder;
  Callbacks callbacks;
  std::unique_ptr<IDocument> document = MakeDocument();
  std::unique_ptr<Tools::ITools> tools = Tools::MakeTools();
  // chosen has no value here, so the chooser reports a cancelled choice. It must be asked exactly
  // once, with no message and no file as the result.
  RunEntry(MakeTestFunctionList(0, *document, *tools, callbacks.MessageBox(), callbacks.ChooseFiles()), "SVG to FYX");
  EXPECT_EQ(callbacks.choices, 1);
  EXPECT_TRUE(callbacks.messages.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder.Folder()));
}

}  // namespace test_functions_test

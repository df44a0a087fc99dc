/*
 * Builds the test menu's entries as closures over the document, the tools and the callbacks, so
 * that nothing runs until an entry is chosen. The line entries share one factory, whose function
 * walks the drawing's paths and gathers its changes into one undo step. The SVG entry takes each
 * chosen file through a scratch document into bytes in memory, and only then into a newly created
 * file.
 */
#include "core/TestFunctions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/TestEmbroideryExport.h"
#include "document/DocumentFile.h"
#include "document/DocumentNotifications.h"
#include "document/DryRun.h"
#include "document/IDocument.h"
#include "document/IUndoRedo.h"
#include "document/selection/ISelection.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"
#include "tools/create/FreehandCurve.h"

namespace KyvSoftware::RorodIdev {

namespace {

bool ReadSwitch() {
  // getenv gives null for a variable that is not set, so the pointer is tested before its first
  // character.
  const char* value = std::getenv("KYV_PD_ALLOW_TEST_MENU");
  return value != nullptr && value[0] == '1';
}

bool CanOpenForReading(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// lstat looks at a link itself, so a link whose target is gone still counts as existing, just as
// O_EXCL treats it in CreateExclusively.
bool PathExists(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0;
}

// Exists is kept apart from Failed because the caller has a different message for each.
enum class ECreateResult { Written, Exists, Failed };

// Makes the file only if nothing of that name exists, and leaves nothing behind when any
// byte cannot be written.
ECreateResult CreateExclusively(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // O_EXCL makes the test for the name and the creation one step, so a file that appears after the
  // caller's PathExists is reported as Exists and not overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno == EEXIST ? ECreateResult::Exists : ECreateResult::Failed;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    // write may take fewer bytes than it was offered, so each round goes on from done: of 10000
    // bytes with 4096 taken, the next round offers 5904.
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing and is tried again; any other negative result, or zero,
    // ends the loop as a failure.
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  // close can still report a write error that was held back, so its result counts towards success.
  if (::close(fd) != 0) ok = false;
  // Reached only after the exclusive open succeeded, so the name removed is the one created here
  // and not an earlier file.
  if (!ok) ::unlink(path.c_str());
  return ok ? ECreateResult::Written : ECreateResult::Failed;
}

// The drawing file's bytes for one chosen file, made in a scratch document; absent when
// the file cannot be read as a drawing.
optional<std::vector<std::uint8_t>> ConvertedDrawingBytes(const std::string& path, bool& unwritable) {
  // Each file gets its own document, so neither the open drawing nor an earlier file's contents
  // reach the output.
  std::unique_ptr<IDocument> scratch = MakeDocument();
  InsertFromFileParams params;
  params.centreOnOrigin = true;
  params.secondFlag = true;
  const InsertFromVectorFilesStep step = scratch->RootNode()->InsertFromVectorFiles({Utf8ToUtf16(path)}, params);
  if (!step || step().error) return {};

  for (CNode& node : NodeRange(*scratch->RootNode()->GetAsNode()))
    if (auto* drawn = dynamic_cast<CPathBase*>(&node)) drawn->GetFill().m_option = 0;  // even-odd
  // The insertion's group is the selection; its contents come to the top level.
  scratch->Selection()->Ungroup(EDryRun::Perform);

  // The root is taken after the ungrouping, so the saved tree already has the contents at the top
  // level.
  SaveLXFFSource source;
  source.documentSize = CommonTypes::SizeI{1000, 1000};
  source.root = scratch->RootNode()->Get();
  Archivers::MemoryStreamRW<> stream;
  // A true result means that saving failed. The flag lets the caller tell this from a file that
  // could not be read, as both come back absent.
  if (SaveLXFFV1(stream, source)) {
    unwritable = true;
    return {};
  }
  return std::move(stream.Bytes());
}

}  // namespace

bool IsTestMenuAllowed() {
  // The static is initialised once, so later changes of the environment have no effect.
  static const bool allowed = ReadSwitch();
  return allowed;
}

std::function<void()> MakeLineChangeFunction(IDocument& document, std::function<void(LineProperties&)> change) {
  return [&document, change = std::move(change)] {
    // Made anew on each run, so choosing the entry twice gives two undo steps.
    std::function<void()> store =
        document.UndoRedo()->MakeBackdatedStorePreUndoFn({"test.change-line", "Change Line"}, true);
    if (CNode* root = document.RootNode()->GetAsNode()) {
      for (CNode& node : NodeRange(*root)) {
        auto* drawn = dynamic_cast<CPathBase*>(&node);
        if (drawn == nullptr) continue;
        // Stored just before the first path changes, then emptied, so later paths fall into the
        // same step and a drawing without paths stores nothing.
        if (store) {
          store();
          store = nullptr;
        }
        // Change works on a copy of the path's own line, so the properties it does not touch keep
        // their values.
        LineProperties line = drawn->GetLine();
        change(line);
        drawn->SetLine(line);
        CNode::IncrementChangeIDDeep(*drawn, true);
      }
    }
    // Called once after the whole walk, not per path; the callback may be unset.
    if (g_ntfyObjectAppearanceDidChange) g_ntfyObjectAppearanceDidChange(&document, nullptr);
  };
}

std::string ConvertedDrawingPath(const std::string& path) {
  const std::size_t size = path.size();
  // The size test comes first because size - 4 is unsigned and would wrap for shorter names.
  if (size >= 4 && path[size - 4] == '.') {
    // Setting bit 0x20 lowers an ASCII capital: "a.SVG" becomes "a.fyx", while "a.svgz" becomes
    // "a.svgz.fyx".
    const auto lower = [&](std::size_t i) { return static_cast<char>(path[i] | 0x20); };
    if (lower(size - 3) == 's' && lower(size - 2) == 'v' && lower(size - 1) == 'g')
      return path.substr(0, size - 4) + ".fyx";
  }
  return path + ".fyx";
}

void ConvertSVGFilesToDrawings(const TestFunctionMessageBox& messageBox, const TestFunctionChooseFiles& chooseFiles) {
  const optional<std::vector<std::string>> chosen = chooseFiles();
  if (!chosen) return;
  // Files written before a failure stay: if the second of three fails, the first is converted and
  // the third is not tried.
  for (const std::string& path : *chosen) {
    const std::string output = ConvertedDrawingPath(path);
    const std::string exists = "The file " + output + " already exists. Won't convert.";
    const std::string uncreatable = "The file " + output + " cannot be created.";
    if (!CanOpenForReading(path)) {
      messageBox("Couldn't read " + path);
      return;
    }
    // Spares the conversion when the output is already there; CreateExclusively still decides at
    // the moment of writing.
    if (PathExists(output)) {
      messageBox(exists);
      return;
    }
    // The whole file is made in memory first, so that a failure leaves no file behind.
    bool unwritable = false;
    const optional<std::vector<std::uint8_t>> bytes = ConvertedDrawingBytes(path, unwritable);
    if (!bytes) {
      messageBox(unwritable ? uncreatable : "Couldn't read " + path);
      return;
    }
    switch (CreateExclusively(output, *bytes)) {
      case ECreateResult::Written:
        break;
      case ECreateResult::Exists:
        messageBox(exists);
        return;
      case ECreateResult::Failed:
        messageBox(uncreatable);
        return;
    }
  }
}

std::vector<TestFunction> MakeTestFunctionList(std::uint32_t firstId, IDocument& document, Tools::ITools& tools,
                                               TestFunctionMessageBox messageBox,
                                               TestFunctionChooseFiles chooseFiles) {
  std::vector<TestFunction> list;
  std::uint32_t id = firstId;
  // Only this helper advances id: with firstId 100 the export is 100, the separator after it 0,
  // and the line changes run from 101 to 111.
  const auto entry = [&](std::string name, std::function<void()> function) {
    list.push_back({false, id++, std::move(name), std::move(function)});
  };
  const auto separator = [&] { list.push_back({true, 0, {}, {}}); };
  const auto lineChange = [&](std::string name, std::function<void(LineProperties&)> change) {
    entry(std::move(name), MakeLineChangeFunction(document, std::move(change)));
  };
  // These three factories return closures holding the value by copy, so the entries stay valid
  // after this function returns.
  const auto cap = [](std::int32_t value) { return [value](LineProperties& line) { line.m_cap = value; }; };
  const auto join = [](std::int32_t value) { return [value](LineProperties& line) { line.m_join = value; }; };
  const auto limit = [](float value) { return [value](LineProperties& line) { line.m_miterLimit = value; }; };

  entry("Export Embroidery (cwd/export-embroidery-nnn.zr4)",
        [&document, messageBox] { ExportEmbroidery(document, messageBox); });
  separator();
  lineChange("Convert All Lines To EndCaps - Round", cap(2));
  lineChange("Convert All Lines To EndCaps - Flat", cap(0));
  lineChange("Convert All Lines To Join - Round", join(2));
  lineChange("Convert All Lines To Join - Bevel", join(1));
  lineChange("Convert All Lines To Join - MitreClipped (as Miter on OSX)", join(0));
  lineChange("Convert All Lines To Join - Miter", join(3));
  // The limit entries leave the join as it is.
  lineChange("Convert All Lines To Mitre Limit 5", limit(5.0f));
  lineChange("Convert All Lines To Mitre Limit 10 (Default)", limit(10.0f));
  lineChange("Convert All Lines To Mitre Limit 15", limit(15.0f));
  lineChange("Convert All Lines To Mitre Limit 20", limit(20.0f));
  lineChange("Convert All Lines To Mitre Limit 25", limit(25.0f));
  separator();
  entry("Rect Tool", [&tools] { tools.SelectActionTool("rectTempTool"); });
  separator();
  // The name has never had its closing parenthesis.
  entry("Toggle Create Freehand Mode (Normal -> MouseTrace -> Pointize1st",
        [] { ToggleCreateFreehandTestMode(); });
  separator();
  entry("SVG to FYX", [messageBox, chooseFiles] { ConvertSVGFilesToDrawings(messageBox, chooseFiles); });
  return list;
}

}  // namespace KyvSoftware::RorodIdev

// A drawing document file, opened, then changed by a sequence of the edits a user makes
// to its structure: selecting, group and ungroup, combine and uncombine, align and
// distribute, transforms, multiply, the knife, joins, conversions, copies, undo. Whatever
// the edits make saves to a file that opens again with every path. Input: a count byte,
// that many (edit, argument) byte pairs, then the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/DocumentFile.h"
#include "document/IDocument.h"
#include "document/IEditing.h"
#include "document/IMultiply.h"
#include "document/IProperties.h"
#include "document/IUndoRedo.h"
#include "document/selection/ClipboardHooks.h"
#include "document/selection/ISelection.h"
#include "draw/Multiply.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "fundamentals/ArchiverStreams.h"

using namespace KyvSoftware;
using namespace KyvSoftware::RorodIdev;

namespace {

// Edits stop once the drawing holds this many paths, so that repeats and copies of
// repeats keep each input quick.
constexpr std::size_t kMostPaths = 400;

// Both the first open and the reopening at the end use these same settings, so a difference in
// path count cannot come from reading the file in two ways.
const LoadLXFFParams kOpen{true, true, FixUnexpectedStylesDocumentLoad};

// Lives as long as the process, so each input has to empty it first; otherwise a paste could bring
// in what an earlier input copied.
optional<ClipboardBytes> g_clipboard;

// The hooks capture nothing and reach the clipboard through the global, so installing them once is
// enough. Reading before any copy gives an empty optional, and a write always reports success.
void InstallMemoryClipboard() {
  SetClipboardReadFunction([] { return g_clipboard; });
  SetClipboardWriteFunction([](const ClipboardBytes& bytes) {
    g_clipboard = bytes;
    return true;
  });
}

// The pointers are borrowed from the tree and come in its iteration order. An edit may remove
// nodes, so collect them afresh after each one instead of keeping the list.
std::vector<CPathBase*> Paths(CNode& root) {
  std::vector<CPathBase*> paths;
  for (CNode& node : NodeRange(root))
    if (auto* path = node.IsPathNode() ? dynamic_cast<CPathBase*>(&node) : nullptr) paths.push_back(path);
  return paths;
}

// Small and large steps, turns, mirrors and shears, and scales that overflow after a few.
CMatrix3x3 Transform(std::uint8_t arg) {
  // The low three bits pick the kind and the upper five its strength, 0 to 31. Argument 28 gives
  // kind 4 at strength 3, a scale by 1000.
  const float f = static_cast<float>(arg >> 3);
  switch (arg % 8) {
    case 0:
      return CMatrix3x3::MakeTranslation(100 * f, -37 * f);
    case 1:
      return CMatrix3x3::MakeTranslation(1e6f * f, 0);
    case 2:
      // One is added here and in the divisor below, so strength 0 neither collapses the drawing
      // nor divides by zero.
      return CMatrix3x3::MakeScale(1 + f, 1 + f, 5, 5);
    case 3:
      return CMatrix3x3::MakeScale(1.0f / (1 + f), 2, 0, 0);
    case 4:
      // At most 10^31, which a float still holds; applying it twice gives 10^62, which it does
      // not.
      return CMatrix3x3::MakeScale(std::pow(10.0f, f), std::pow(10.0f, f), 0, 0);
    case 5: {
      const float a = f * 0.3f;
      return CMatrix3x3({std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1});
    }
    case 6:
      return CMatrix3x3({-1, 0, 0, 0, 1, 0, 0, 0, 1});
    default:
      return CMatrix3x3({1, f, 0, 0, 1, 0, 0, 0, 1});
  }
}

// The fields share bits of the one argument, so they vary together. Counts start at 1. Argument
// 182 gives mode 2, circle count 4, circle method 2, and tiles of 3 by 3 with both flags set and
// 400 as the horizontal tiles' last value.
std::shared_ptr<const Multiply> Repeats(std::uint8_t arg) {
  auto m = std::make_shared<Multiply>();
  m->m_mode = static_cast<EMultiplyMode>(arg % 12);
  m->m_circleCount = 1 + (arg >> 4) % 8;
  m->m_circleMethod = static_cast<std::uint8_t>((arg >> 4) % 3);
  m->m_horizontal = MultiplyTileOptions{1 + (arg >> 5) % 3, (arg & 16) != 0, 100u << (arg >> 6)};
  m->m_vertical = MultiplyTileOptions{1 + (arg >> 6) % 3, (arg & 32) != 0, 70};
  return m;
}

// The curve's points are in the path's own coordinates, so its transform is applied before the
// point is used on the drawing. A path without points gives the origin.
CommonTypes::PointF FirstPoint(const CPathBase& path) {
  const BrokenUpCurve broken = path.BreakupCurveAtIndex(0);
  const CMatrix3x3 ctm = path.GetCTM();
  if (broken.empty() || broken.front().first.empty()) return {0, 0};
  return ctm.Transform(broken.front().first.front());
}

// Bits 0 to 2 and 3 to 5 choose the paths, wrapped to the number there are, so both may be the
// same path and it is joined to itself. Bit 6 sets both the first path's end and the mode; bit 7
// clear means the second path's end. With three paths, argument 65 merges the end of path 1 with
// the end of path 0.
bool Join(IEditing& editing, const std::vector<CPathBase*>& paths, std::uint8_t arg) {
  if (paths.empty()) return false;
  CPathBase* first = paths[(arg & 7) % paths.size()];
  CPathBase* second = paths[((arg >> 3) & 7) % paths.size()];
  const auto end = [](bool e) { return e ? IEditing::JoinPos::End : IEditing::JoinPos::Start; };
  return editing.JoinPathAtEnds(first, end((arg & 64) != 0), second, end((arg & 128) == 0),
                                (arg & 64) != 0 ? IEditing::JoinMode::Merge : IEditing::JoinMode::Connect);
}

void Edit(IDocument& document, std::uint8_t edit, std::uint8_t arg) {
  ISelection& selection = *document.Selection();
  IEditing& editing = *document.Editing();
  CRoot& root = *document.RootNode()->Get();
  // Taken before the edit runs, so the indices and limits below refer to the drawing as it was.
  const std::vector<CPathBase*> paths = Paths(root);
  switch (edit % 26) {
    case 0:
      selection.SelectAll(nullptr, EDryRun::Perform);
      break;
    case 1:
      selection.SelectNone(nullptr, EDryRun::Perform);
      break;
    case 2:
      // The indices are not wrapped to the number of paths, so selections past the last path are
      // tried too.
      selection.SelectByPathIndices({arg, static_cast<unsigned>(arg >> 4)});
      break;
    case 3:
      selection.SelectByIndices({arg % 16u, arg / 16u});
      break;
    case 4:
      selection.Group(EDryRun::Perform);
      break;
    case 5:
      selection.Ungroup(EDryRun::Perform);
      break;
    case 6:
      selection.UngroupAll(EDryRun::Perform);
      break;
    case 7:
      selection.CombinePaths(EDryRun::Perform);
      break;
    case 8:
      selection.UncombinePaths(EDryRun::Perform);
      break;
    case 9: {
      using Align = bool (ISelection::*)(EDryRun);
      // The argument is taken modulo 9 below, which must stay the number of entries here.
      static constexpr Align kAlign[] = {&ISelection::CenterInCanvas, &ISelection::AlignLeft,
                                         &ISelection::AlignCenter,    &ISelection::AlignRight,
                                         &ISelection::DistributeHorizontally, &ISelection::AlignTop,
                                         &ISelection::AlignMiddle,    &ISelection::AlignBottom,
                                         &ISelection::DistributeVertically};
      (selection.*kAlign[arg % 9])(EDryRun::Perform);
      break;
    }
    case 10:
      editing.ApplyTransformToSelectedOrAll(Transform(arg), nullptr, {}, EDryRun::Perform);
      break;
    case 11:
      selection.ApplyTransform(Transform(arg), true, nullptr, {"undo.transform", "Transform"});
      break;
    case 12:
      // The limit is tighter than for copies, 50 paths, because one setting can repeat the drawing
      // many times over and the total is checked only between edits.
      if (paths.size() < kMostPaths / 8) document.Multiply()->SetMultiplyMode(Repeats(arg));
      break;
    case 13:
      if ((arg & 1) != 0)
        document.Multiply()->SetMultiplyMode(nullptr);
      else
        document.Multiply()->CancelMultiplyMode();
      break;
    case 14: {
      const CommonTypes::RectF box = GetBBoxRecurse(&root, false, CMatrix3x3());
      // Written as a negated test so that a NaN size is turned away as well as a negative one.
      if (!(box.width >= 0 && box.height >= 0)) break;
      const float a = static_cast<float>(arg) * 0.1f;
      const float cx = box.x + box.width / 2, cy = box.y + box.height / 2;
      // Longer than half the box's diagonal, so the cut runs right across at any angle: a box of
      // 30 by 40 gives 71 against 25. The added 1 keeps the line from shrinking to a point when
      // the box has no size.
      const float r = box.width + box.height + 1;
      editing.CutPathsByLine({cx - r * std::cos(a), cy - r * std::sin(a)}, {cx + r * std::cos(a), cy + r * std::sin(a)});
      break;
    }
    case 15:
      // Cutting at a path's own first point makes the knife meet a curve, where an arbitrary point
      // would mostly miss.
      if (!paths.empty()) editing.CutPathsByPoint(FirstPoint(*paths[arg % paths.size()]), 1.0f + (arg >> 4));
      break;
    case 16:
      Join(editing, paths, arg);
      break;
    case 17:
      // The path-kind conversions, of the selection as it stands or of one path alone; one
      // whose handles would leave the drawing range is refused and changes nothing.
      if ((arg & 4) != 0) selection.SelectByPathIndices({static_cast<unsigned>(arg >> 3)});
      if (arg % 3 == 0)
        selection.ConvertToCardinalPath(EDryRun::Perform);
      else if (arg % 3 == 1)
        selection.ConvertToKyvCurve(EDryRun::Perform);
      else
        selection.ConvertToKyvBezier(EDryRun::Perform);
      break;
    case 18:
      // Below 200 paths, so one doubling stays within the overall limit.
      if (paths.size() < kMostPaths / 2) selection.Duplicate(EDryRun::Perform, nullptr);
      break;
    case 19:
      selection.Delete(EDryRun::Perform);
      break;
    case 20:
      // Pasting waits for a successful copy, so a refused one does not paste older clipboard
      // contents.
      if (paths.size() < kMostPaths / 2 && selection.Copy(EDryRun::Perform)) selection.Paste(EDryRun::Perform, nullptr);
      break;
    case 21:
      selection.Cut(EDryRun::Perform);
      break;
    case 22:
      if ((arg & 1) != 0)
        document.UndoRedo()->ApplyUndo();
      else
        document.UndoRedo()->ApplyRedo();
      break;
    case 23:
      if ((arg & 3) == 0)
        editing.Rotate45ToSelectedOrAll({static_cast<float>(arg), 0});
      else if ((arg & 3) == 1)
        editing.MirrorSideSideToSelectedOrAll(static_cast<float>(arg) * 10);
      else
        editing.MirrorTopBottomToSelectedOrAll(static_cast<float>(arg) * -10);
      break;
    case 24:
      if ((arg & 3) == 0)
        selection.MoveToBack(EDryRun::Perform);
      else if ((arg & 3) == 1)
        selection.MoveBackwards(EDryRun::Perform);
      else if ((arg & 3) == 2)
        selection.MoveForwards(EDryRun::Perform);
      else
        selection.MoveToFront(EDryRun::Perform);
      break;
    default:
      selection.SelectByPoint(paths.empty() ? CommonTypes::PointF{0, 0} : FirstPoint(*paths[arg % paths.size()]),
                              static_cast<ESelectMethodEx>(arg % 4), 2.0f, (arg & 4) != 0);
      break;
  }
}

// A refused save aborts: whatever the edits left behind has to be writable.
std::vector<std::uint8_t> Saved(IDocument& document) {
  SaveLXFFSource source;
  source.documentSize = document.Properties()->GetDocumentSize();
  source.root = document.RootNode()->Get();
  Archivers::MemoryStreamRW<> out;
  if (SaveLXFFV1(out, source)) std::abort();
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs the installation once, on the first call, before any edit can reach
  // the clipboard.
  static const bool installed = (InstallMemoryClipboard(), true);
  (void)installed;
  g_clipboard.reset();
  if (size < 1) return 0;
  const std::size_t edits = data[0] % 16;
  // Guards the script reads and keeps the file's length from wrapping below zero. A count byte of
  // 35 means 3 edits, so 7 bytes are needed; exactly 7 leaves an empty file.
  if (size < 1 + 2 * edits) return 0;
  const std::uint8_t* script = data + 1;

  Archivers::MemStreamReadFromBuf<> stream(data + 1 + 2 * edits, size - 1 - 2 * edits);
  LoadLXFFResult loaded = LoadLXFF(stream, kOpen);
  // A file that does not open is ordinary input here, unlike the reopening below, where it aborts.
  if (loaded.error || !loaded.root) return 0;
  const std::unique_ptr<IDocument> document = MakeDocument();
  if (loaded.documentSize) document->Properties()->SetDocumentSize(*loaded.documentSize);
  document->RootNode()->Set(std::move(loaded.root));

  for (std::size_t i = 0; i < edits; ++i) {
    // Counted again before every edit, since the one before may have added paths. Stopping early
    // still goes on to the save and reopening.
    if (Paths(*document->RootNode()->Get()).size() > kMostPaths) break;
    Edit(*document, script[2 * i], script[2 * i + 1]);
  }
  // Repeats still in the mode are what a save keeps of them: none.
  const std::size_t pathCount = Paths(*document->RootNode()->Get()).size();

  const std::vector<std::uint8_t> bytes = Saved(*document);
  Archivers::MemoryStreamRW<> again(bytes);
  const LoadLXFFResult reopened = LoadLXFF(again, kOpen);
  if (reopened.error || !reopened.root) std::abort();
  // Only the number of paths is compared, not their shapes or order.
  if (Paths(*reopened.root).size() != pathCount) std::abort();
  return 0;
}

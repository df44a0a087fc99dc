#include "document/InsertFromFiles.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/IEditing.h"
#include "document/SVGImportHook.h"
#include "draw/DrawingBounds.h"
#include "draw/DrawingRange.h"
#include "draw/Group.h"
#include "draw/NodeAlgorithms.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/PathBoundsCache.h"
#include "draw/io/Graphics7KT.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/FileAccess.h"
#include "fundamentals/TextEncoding.h"
#include "fundamentals/WorkPool.h"

namespace KyvSoftware::RorodIdev {

SVGGraphicsLoader g_loadSVGGraphics;

namespace {

using Error = EInsertFromFileError;

LoadedVectorFile Failed(Error error, std::string reason = {}) {
  LoadedVectorFile failed;
  failed.error = error;
  failed.reason = std::move(reason);
  return failed;
}

// The last characters of path, ASCII letters compared without case; a path no longer
// than the ending does not match.
bool EndsWith(const std::wstring& path, const wchar_t* ending) {
  const std::wstring e(ending);
  if (path.size() <= e.size()) return false;
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  for (std::size_t i = 0; i < e.size(); ++i)
    if (fold(path[path.size() - e.size() + i]) != fold(e[i])) return false;
  return true;
}

// The last component of the path without its extension.
std::wstring StemOf(const wchar_t* path) {
  return Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(path)).stem().string());
}

template <class States>
bool PointsStayFinite(const CNode& node, const CMatrix3x3& transform) {
  const auto* path = dynamic_cast<const CPathBaseT<States>*>(&node);
  if (path == nullptr) return true;
  for (const auto& curve : path->GetCurves())
    for (const CommonTypes::PointF& p : curve.m_points.items()) {
      const CommonTypes::PointF q = transform.Transform(p);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return false;
    }
  return true;
}

// Every transform of the drawing and every point of its paths, taken through them and
// the shift, stays finite: the bounds pass over what does not, so they alone cannot tell.
bool StaysFinite(const CNode& root, const CMatrix3x3& shift) {
  for (const CNode& node : NodeRangeC(root)) {
    const CMatrix3x3 transform = shift * node.GetCTM();
    for (float v : transform.m)
      if (!std::isfinite(v)) return false;
    if (!PointsStayFinite<StatesCornerNonCorner>(node, transform) || !PointsStayFinite<StatesBezierPoint>(node, transform))
      return false;
  }
  return true;
}

// GetBoundBox(path, true, identity). A path whose line is not shown has the box of its
// geometry alone, which the document keeps while the path stays as it was.
optional<CommonTypes::RectF> BoxWithLine(const CNode& path, PathBoundsCache* kept) {
  if (kept == nullptr || static_cast<const CPathBase&>(path).GetLine().m_visible)
    return GetBoundBox(path, true, CMatrix3x3());
  return kept->BoundBox(path);
}

// The drawing as placed, alone and with what the document holds: a box beyond the float
// range would spread infinities into every bounds, centring and zoom of the document.
bool PlacedBoundsStayFinite(IDocument& document, const CNode& placed) {
  PathBoundsCache* const kept = document.PathBounds();
  const auto boxOf = [kept](const CNode& path) { return BoxWithLine(path, kept); };
  // The placed paths' boxes were adopted from the reading thread.
  const CommonTypes::RectF box = GetBBoxRecurse(&placed, boxOf);
  if (!(box.width >= 0 && box.height >= 0)) return true;
  if (!IsFiniteBox(box)) return false;
  // On several cores the thousands of paths the document holds are bounded afresh there,
  // faster than the cache answers them one after another: the same boxes, bit for bit.
  const CNode& existing = *document.RootNode()->GetAsNode();
  const CommonTypes::RectF held =
      WorkPool::Shared().Threads() >= 2 ? DrawingBoundsOnCores(existing, true) : GetBBoxRecurse(&existing, boxOf);
  if (!(held.width >= 0 && held.height >= 0)) return true;
  const float left = std::fmin(box.x, held.x), top = std::fmin(box.y, held.y);
  const float right = std::fmax(box.x + box.width, held.x + held.width);
  const float bottom = std::fmax(box.y + box.height, held.y + held.height);
  return IsFiniteBox({left, top, right - left, bottom - top});
}

// The loaded drawing placed in a group of its own; touches no document. A refusal here or
// when the group is added leaves the document as it was.
LoadedVectorFile PlaceImpl(const CNode& loadedRoot, const InsertFromFileParams& params) {
  if (dynamic_cast<const CGroupBase*>(&loadedRoot) == nullptr) return Failed(Error::NoUsableVectorGraphics);

  // A drawing whose extent is not finite can be neither placed nor centred: the box and
  // its shift would spread infinities or not-a-numbers into the document.
  const CommonTypes::RectF box = GetBBoxRecurse(loadedRoot, true, CMatrix3x3());
  const bool hasBox = box.width >= 0 && box.height >= 0;
  if (hasBox && !IsFiniteBox(box)) return Failed(Error::DataIsCorrupt);
  float dx = 0;
  float dy = 0;
  if (params.centreOnOrigin && hasBox) {
    dx = -(box.x + box.width / 2);
    dy = -(box.y + box.height / 2);
  }

  const CMatrix3x3 shift = CMatrix3x3::MakeTranslation(dx, dy);
  if (!StaysFinite(loadedRoot, shift)) return Failed(Error::DataIsCorrupt);
  auto group = std::make_shared<CGroup>();
  group->SetName(loadedRoot.GetName());
  for (const std::shared_ptr<CNode>& child : loadedRoot.GetKids()) {
    if (!child) continue;
    child->SetMatrix(shift * child->GetMatrix());
    group->ChildAdd(child);
  }
  if (group->GetKids().empty()) return Failed(Error::NoUsableVectorGraphics);
  LoadedVectorFile placed;
  placed.group = std::move(group);
  // The boxes the check of the placed bounds asks when the group is added, worked out on
  // the thread that reads rather than in that step: the same walk over the same cache.
  placed.bounds = std::make_shared<PathBoundsCache>();
  PathBoundsCache* const kept = placed.bounds.get();
  (void)GetBBoxRecurse(placed.group.get(), [kept](const CNode& path) { return BoxWithLine(path, kept); });
  return placed;
}

optional<Error> AddPlaced(IDocument& document, const LoadedVectorFile& loaded) {
  if (loaded.error) return loaded.error;
  if (!loaded.group) return Error::NoUsableVectorGraphics;
  if (loaded.bounds && document.PathBounds() != nullptr) document.PathBounds()->Adopt(std::move(*loaded.bounds));
  if (!PlacedBoundsStayFinite(document, *loaded.group)) return Error::DataIsCorrupt;
  document.Editing()->AddNewNodes({loaded.group}, {"undo.insert_from_file", "Insert From File"});
  return {};
}

Error FromLXFFError(ELoadLXFFError error) {
  switch (error) {
    case ELoadLXFFError::UnrecognisedFile:
      return Error::UnrecognisedFileType;
    case ELoadLXFFError::DataIsCorrupt:
      return Error::DataIsCorrupt;
    case ELoadLXFFError::NewerVersion:
      return Error::NewerVersion;
  }
  return Error::CouldNotRead;
}

Error From7KTStatus(std::uint32_t status) {
  switch (status & 0xFFFFu) {
    case k7KTNotA7KTFile:
      return Error::UnrecognisedFileType;
    case k7KTNewerVersion:
      return Error::NewerVersion;
    case k7KTNoDrawing:
      return Error::NoUsableVectorGraphics;
    case k7KTReadPastEnd:
    case k7KTBadDrawing:
      return Error::DataIsCorrupt;
    default:
      return Error::CouldNotRead;
  }
}

}  // namespace

namespace {

LoadedVectorFile LoadSVG(const wchar_t* path, const InsertFromFileParams& params) {
  // Without an installed loader the file cannot be read.
  if (!g_loadSVGGraphics) return Failed(Error::CouldNotRead);
  const SVGLoadResult loaded = g_loadSVGGraphics(path, CurveType_Bezier);
  if (loaded.failed || !loaded.node)
    return Failed(loaded.nothingToImport == 1 ? Error::NoUsableVectorGraphics : Error::CouldNotRead, loaded.failure);
  return PlaceImpl(*loaded.node, params);
}

LoadedVectorFile LoadLXFFFile(const wchar_t* path, const InsertFromFileParams& params) {
  std::FILE* file = wfopen(path, L"rb");
  if (file == nullptr) return Failed(Error::CouldNotRead);
  Archivers::FileStreamRW<> stream(file, true);
  const LoadLXFFResult loaded = LoadLXFF(stream, {true, true, FixUnexpectedStylesDocumentLoad});
  if (loaded.error) return Failed(FromLXFFError(*loaded.error));
  if (!loaded.root) return Failed(Error::CouldNotRead);
  loaded.root->SetName(StemOf(path));
  return PlaceImpl(*loaded.root, params);
}

LoadedVectorFile Load7KTFile(const wchar_t* path, const InsertFromFileParams& params) {
  std::FILE* file = wfopen(path, L"rb");
  if (file == nullptr) return Failed(Error::CouldNotRead);
  Archivers::FileStreamRW<> stream(file, true);
  Load7KTGraphicsSettings settings;
  settings.newUuids = true;
  settings.rejectTextOnly = true;
  settings.loadFilter = 1;
  const Load7KTGraphicsResult loaded = Load7KTGraphics(stream, settings);
  if ((loaded.status & 0xFFFFu) != 0) return Failed(From7KTStatus(loaded.status));
  if (!loaded.root) return Failed(Error::CouldNotRead);
  loaded.root->SetName(StemOf(path));
  return PlaceImpl(*loaded.root, params);
}

// Throws what its reader throws.
LoadedVectorFile LoadByEnding(const std::wstring& path, const InsertFromFileParams& params) {
  if (EndsWith(path, L".svg")) return LoadSVG(path.c_str(), params);
  if (EndsWith(path, L".7kt") || EndsWith(path, L".7ktx")) return Load7KTFile(path.c_str(), params);
  if (EndsWith(path, L".fyx") || EndsWith(path, L".lxff")) return LoadLXFFFile(path.c_str(), params);
  return Failed(Error::UnrecognisedFileType);
}

}  // namespace

LoadedVectorFile LoadVectorFileForInsert(const std::wstring& path, const InsertFromFileParams& params) {
  try {
    return LoadByEnding(path, params);
  } catch (...) {
    return Failed(Error::CouldNotRead);
  }
}

optional<EInsertFromFileError> InsertLoadedVectorFile(IDocument& document, const LoadedVectorFile& loaded) {
  return AddPlaced(document, loaded);
}

optional<EInsertFromFileError> CDocument::InsertFromSVG(const wchar_t* path, const InsertFromFileParams& params) {
  return AddPlaced(*this, LoadSVG(path, params));
}

optional<EInsertFromFileError> CDocument::InsertFromLXFF(const wchar_t* path, const InsertFromFileParams& params) {
  return AddPlaced(*this, LoadLXFFFile(path, params));
}

optional<EInsertFromFileError> CDocument::InsertFrom7KT(const wchar_t* path, const InsertFromFileParams& params) {
  return AddPlaced(*this, Load7KTFile(path, params));
}

InsertFromVectorFilesStep CDocument::InsertFromVectorFiles(const std::vector<std::wstring>& paths,
                                                           const InsertFromFileParams& params) {
  auto next = std::make_shared<std::size_t>(0);
  return [document = this, paths, params, next]() -> InsertFromVectorFilesStageResult {
    if (*next >= paths.size()) return {};
    const std::size_t index = (*next)++;
    const std::wstring& path = paths[index];
    InsertFromVectorFilesStageResult result;
    result.fileIndex = static_cast<std::uint32_t>(index);
    // A reader that throws fails its file only; the caller goes on with the next.
    try {
      const LoadedVectorFile loaded = LoadByEnding(path, params);
      result.error = AddPlaced(*document, loaded);
      if (result.error) result.reason = loaded.reason;
    } catch (...) {
      result.error = Error::CouldNotRead;
    }
    return result;
  };
}

}  // namespace KyvSoftware::RorodIdev

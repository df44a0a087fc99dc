/*
 * Writes a drawing to one file and reads it back: a signature, a two-byte version, then a
 * key-value store in which the drawing is a single block of bytes beside the document size, the
 * grid and the picture. Saving refuses a drawing that reaches beyond the permitted range, builds
 * the whole store, then writes it; the save functions answer true on failure. Loading takes the
 * parts in order, where a bad picture is only a warning but a bad drawing fails the load. Buffers
 * of finished saves go into a small locked pool that later saves draw from.
 */
#include "document/DocumentFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <utility>

#include "draw/CardinalPath.h"
#include "draw/DrawingRange.h"
#include "draw/GroupBase.h"
#include "draw/KyvCurvePath.h"
#include "draw/NodeIterator.h"
#include "draw/PathBase.h"
#include "draw/PathKindConversion.h"
#include "draw/io/KeyValueStore.h"
#include "draw/io/NodeChunks.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/TextEncoding.h"
#include "graphics/ColourMapFiles.h"
#include "graphics/ImageIO.h"

namespace KyvSoftware::RorodIdev {

namespace {

constexpr char kMagic[] = "%LXFF-v1%";
// The terminating zero is not part of the file, which leaves nine bytes.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr std::uint16_t kVersion = 0;

namespace Key {
// These names are stored in the files: a renamed key makes the value in existing files look
// absent, and for the drawing that fails the whole load.
constexpr const char* DocumentWidth = "document-width";
constexpr const char* DocumentHeight = "document-height";
constexpr const char* ImageBytes = "image-bytes";
constexpr const char* ImageWidth = "image-width";
constexpr const char* ImageHeight = "image-height";
constexpr const char* ShowGrid = "show-grid";
constexpr const char* GridStart = "grid-start";
constexpr const char* GridSize = "grid-size";
constexpr const char* GridDivisions = "grid-divisions";
constexpr const char* Drawing = "rorod-idev-bytes";
}  // namespace Key

// Only a guess at how much room to reserve, so relaxed order is enough: a stale value costs a
// reallocation, not a wrong file.
std::atomic<std::size_t> g_lastChunkSize{0};

// Memory of written files kept for the next: fresh memory is faulted in page by page on
// the thread that writes it first, and a save on the window's thread follows the recovery
// copies, which write the same bytes on a thread of their own.
constexpr std::size_t kKeptBuffers = 2;
// This is 32 MiB for one buffer, so the two kept ones hold at most 64 MiB between saves.
constexpr std::size_t kLargestKept = std::size_t{32} << 20;
std::mutex g_keptLock;
std::vector<std::vector<std::uint8_t>> g_kept;

KeyValueStore MakeStore(const SaveLXFFSource& source, bool onCores) {
  KeyValueStore store;
  // A part the source lacks gets no key at all, and loading then leaves its field unset instead of
  // reading a zero.
  if (source.documentSize) {
    store[Key::DocumentWidth] = std::int64_t{source.documentSize->width};
    store[Key::DocumentHeight] = std::int64_t{source.documentSize->height};
  }
  if (source.picture.bytes) {
    store[Key::ImageBytes] = *source.picture.bytes;
    store[Key::ImageWidth] = std::int64_t{source.picture.size.width};
    store[Key::ImageHeight] = std::int64_t{source.picture.size.height};
  }
  if (source.grid) {
    const GridSettings& grid = *source.grid;
    if (grid.showGrid) store[Key::ShowGrid] = *grid.showGrid;
    if (grid.gridOrigin) store[Key::GridStart] = std::int64_t{*grid.gridOrigin};
    if (grid.gridSize) store[Key::GridSize] = double{*grid.gridSize};
    if (grid.gridDivisions) store[Key::GridDivisions] = std::int64_t{*grid.gridDivisions};
  }
  // Room for the size of the last drawing written, on any thread, and for the rest of the
  // file's bytes beside it. Room beyond what is written is never touched.
  Archivers::MemoryStreamRW<> chunk(TakeFileBuffer(g_lastChunkSize.load(std::memory_order_relaxed) + kFileRoomBeside));
  if (source.root != nullptr) {
    if (onCores) {
      Chunks::WriteRootChunkV0OnCores(*source.root, chunk);
    } else {
      Chunks::WriteRootChunkV0(*source.root, chunk);
    }
  } else {
    // No drawing is an empty one, which a reader takes back.
    CRoot empty;
    Chunks::WriteRootChunkV0(empty, chunk);
  }
  g_lastChunkSize.store(chunk.Bytes().size(), std::memory_order_relaxed);
  // Moved, not copied: the buffer travels in the store, and SaveLXFFV1With returns it to the pool
  // after writing. Its size has to be read before this.
  store[Key::Drawing] = std::move(chunk.Bytes());
  return store;
}

// Points at the optional itself, so callers dereference twice. A value stored under the key with
// another type counts as absent.
const optional<std::int64_t>* Integer(const KeyValueStore& store, const char* key) {
  const KVSValue* value = store.find(key);
  return value != nullptr && value->int64Value ? &value->int64Value : nullptr;
}

// Values beyond the float range become infinities rather than an undefined conversion.
float NarrowToFloat(double v) {
  // 1e39 becomes infinity; NaN fails both tests and passes through the cast as NaN.
  if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

void TakeSizeAndGrid(const KeyValueStore& store, LoadLXFFResult& result) {
  const auto* width = Integer(store, Key::DocumentWidth);
  const auto* height = Integer(store, Key::DocumentHeight);
  // A width without a height, or the reverse, is ignored. The casts keep the low 32 bits, so
  // 4294967301 reads as 5; the grid divisions below keep 8 bits, so 260 reads as 4.
  if (width != nullptr && height != nullptr)
    result.documentSize = CommonTypes::SizeI{static_cast<std::int32_t>(static_cast<std::uint32_t>(**width)),
                                             static_cast<std::int32_t>(static_cast<std::uint32_t>(**height))};
  if (const KVSValue* v = store.find(Key::ShowGrid); v != nullptr && v->boolValue) result.showGrid = *v->boolValue;
  if (const auto* origin = Integer(store, Key::GridStart)) result.gridOrigin = static_cast<std::uint8_t>(**origin != 0 ? 1 : 0);
  if (const KVSValue* v = store.find(Key::GridSize); v != nullptr && v->doubleValue)
    result.gridSize = NarrowToFloat(*v->doubleValue);
  if (const auto* divisions = Integer(store, Key::GridDivisions))
    result.gridDivisions = static_cast<std::uint8_t>(**divisions);
}

void TakePicture(KeyValueStore& store, LoadLXFFResult& result) {
  KVSValue* value = store.find(Key::ImageBytes);
  if (value == nullptr || !value->bytesValue) return;
  std::vector<unsigned char>& bytes = *value->bytesValue;
  Graphics::DIB_ARGB dib;
  dib.fileFormat = Graphics::kImageFileOther;
  dib.premultiplied = true;
  std::unique_ptr<Graphics::CColourMap32bit> picture;
  if (bytes.size() <= std::numeric_limits<std::uint32_t>::max() &&
      Graphics::MakeImageIO()->CreateDIBFromImageFileBytes(bytes.data(), static_cast<unsigned>(bytes.size()), dib))
    picture = Graphics::Cm32FromDIB(std::move(dib));
  // A picture that will not decode adds a warning and leaves result.picture empty, while the load
  // goes on to the drawing.
  if (!picture) {
    const optional<Graphics::PictureDimensions> declared =
        Graphics::DeclaredPictureDimensions(bytes.data(), bytes.size());
    if (declared && Graphics::ExceedsDecodedPixelLimit(*declared)) {
      result.AddWarning(ELoadLXFFWarning::PictureTooLarge);
      result.undecodedPictureSize = *declared;
    } else {
      result.AddWarning(ELoadLXFFWarning::CannotDecodePicture);
    }
    return;
  }
  // The size is that of the decoded pixels, whatever image-width and image-height in the store
  // say.
  result.picture.size = picture->GetSize();
  result.picture.bitmap = std::move(picture);
  result.picture.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

void ConvertCardinalPaths(CRoot& root) {
  // Replacements are gathered first and made after the walk, since exchanging a node under the
  // iterator would change the tree it is moving through. A path for which no curve is made stays
  // as it is.
  std::vector<std::pair<CNode*, std::shared_ptr<CNode>>> replacements;
  for (CNode& node : NodeRange(root)) {
    if (node.GetTypeName() != "CardinalPath") continue;
    const auto* cardinal = dynamic_cast<const CCardinalPath*>(&node);
    if (cardinal == nullptr) continue;
    if (std::shared_ptr<CNode> curve = MakeKyvCurveFromCardinalPath(*cardinal)) replacements.emplace_back(&node, curve);
  }
  for (auto& [old, replacement] : replacements)
    if (auto* parent = dynamic_cast<CGroupBase*>(old->GetParent())) parent->ChildReplace(old, std::move(replacement));
}

// Tenths of a millimetre as millimetres with one decimal.
std::string Millimetres(float tenths) {
  // Tested first, as NaN would fail the comparison below and reach the second format. A value of
  // 12345 gives "1234.5 mm"; from 1e12 on the short form is used, so 2e12 gives "2e+11 mm".
  if (std::isnan(tenths)) return "not a number";
  char text[64];
  if (std::fabs(tenths) < 1e12f)
    std::snprintf(text, sizeof text, "%.1f mm", static_cast<double>(tenths) / 10);
  else
    std::snprintf(text, sizeof text, "%.3g mm", static_cast<double>(tenths) / 10);
  return text;
}

std::string NodeInWords(const CNode& node) {
  const std::string kind = node.IsPathNode() ? "path" : "group";
  if (node.GetName().empty()) return "a " + kind;
  return "the " + kind + " \u201C" + Utf16ToUtf8(node.GetName()) + "\u201D";
}

void RenewUuids(CRoot& root) {
  for (CNode& node : NodeRange(root)) node.SetUuid(CNode::CreateNewUuid());
}

// The steps of a load that can fail; a failure leaves the result as it was filled so far.
LoadLXFFResult Load(IArchiverStream& stream, LoadLXFFParams params) {
  LoadLXFFResult result;
  // Throws away the size, grid, picture and warnings gathered so far, so a failed load carries its
  // error and nothing else.
  auto fail = [&result](ELoadLXFFError error) {
    result = LoadLXFFResult();
    result.error = error;
    return std::move(result);
  };

  char magic[kMagicSize];
  if (stream.Read(magic, kMagicSize) != kMagicSize || std::memcmp(magic, kMagic, kMagicSize) != 0)
    return fail(ELoadLXFFError::UnrecognisedFile);
  std::uint8_t version[2];
  if (stream.Read(version, 2) != 2) return fail(ELoadLXFFError::DataIsCorrupt);
  // The low byte comes first, as the writer puts it. Any version but 0 is turned away here, before
  // the store is parsed.
  if ((version[0] | version[1] << 8) != kVersion) return fail(ELoadLXFFError::NewerVersion);

  KeyValueStore store = SerializeReadV1(stream, {});
  TakeSizeAndGrid(store, result);
  TakePicture(store, result);

  KVSValue* drawing = store.find(Key::Drawing);
  if (drawing == nullptr || !drawing->bytesValue) return fail(ELoadLXFFError::DataIsCorrupt);
  Archivers::MemoryStreamRW<> chunk(std::move(*drawing->bytesValue));
  auto root = std::make_unique<CRoot>();
  if (Chunks::ReadRootChunkV0(*root, chunk).error) return fail(ELoadLXFFError::DataIsCorrupt);

  // Conversion runs first so that the curves it puts in are already in the tree when styles are
  // fixed and identifiers renewed.
  if (params.convertCardinalPaths) ConvertCardinalPaths(*root);
  if (params.fixStyles != FixUnexpectedStylesNone) FixUnexpectedStyles(*root, params.fixStyles);
  if (params.renewUuids) RenewUuids(*root);
  result.root = std::move(root);
  return result;
}

}  // namespace

void LoadLXFFResult::AddWarning(ELoadLXFFWarning warning) {
  if (!warnings) warnings = std::vector<ELoadLXFFWarning>();
  warnings->push_back(warning);
}

// Puts into words a refusal that saving reports only as true. It makes the same range test, so an
// empty answer means the range will not stop the save.
optional<std::string> DrawingSaveRefusal(const CRoot& root) {
  const optional<BeyondDrawingRange> beyond = FindBeyondDrawingRange(root);
  if (!beyond) return {};
  const std::string node = NodeInWords(*beyond->node);
  const std::string cannotOpen = "; a file of it would never open again.";
  using What = BeyondDrawingRange::What;
  // A transform has no single point to show, so this case returns before the coordinates are used.
  if (beyond->what == What::Transform) return "The transform of " + node + " is not finite" + cannotOpen;
  const std::string which = beyond->what == What::Point ? " has a point at x " : " has a gradient point at x ";
  return "The drawing reaches too far: " + node + which + Millimetres(beyond->point.x) + ", y " +
         Millimetres(beyond->point.y) + ", beyond the " + Millimetres(kDrawingRange) +
         " that drawing files hold either side of the origin" + cannotOpen;
}

namespace {

template <class Stream, class WriteStore>
bool SaveLXFFV1With(Stream& stream, const SaveLXFFSource& source, bool onCores, WriteStore&& writeStore) {
  // What a reader would refuse is not written: the file would lose the whole document.
  if (source.root != nullptr && FindBeyondDrawingRange(*source.root)) return true;
  try {
    // Building comes before the first write, so a store that cannot be built leaves the stream
    // untouched. A write that fails later can leave part of a file behind.
    KeyValueStore store = MakeStore(source, onCores);
    if (stream.Write(kMagic, kMagicSize) != kMagicSize) return true;
    const std::uint8_t version[2] = {static_cast<std::uint8_t>(kVersion), static_cast<std::uint8_t>(kVersion >> 8)};
    if (stream.Write(version, 2) != 2) return true;
    writeStore(store, stream);
    if (KVSValue* drawing = store.find(Key::Drawing); drawing != nullptr && drawing->bytesValue)
      KeepFileBuffer(std::move(*drawing->bytesValue));
  } catch (const std::exception&) {
    // The store writer's KVSIOException, or a chunk that could not be built.
    return true;
  }
  return false;
}

}  // namespace

bool SaveLXFFV1(IArchiverStream& stream, const SaveLXFFSource& source) {
  return SaveLXFFV1With(stream, source, false,
                        [](const KeyValueStore& store, IArchiverStream& to) { SerializeWriteV1(store, to, {}); });
}

std::vector<std::uint8_t> TakeFileBuffer(std::size_t wanted) {
  std::vector<std::uint8_t> bytes;
  {
    const std::lock_guard<std::mutex> hold(g_keptLock);
    // The smallest that holds what is wanted, else the largest.
    auto best = g_kept.end();
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
      if (best == g_kept.end()) {
        best = it;
        continue;
      }
      const bool holds = it->capacity() >= wanted, bestHolds = best->capacity() >= wanted;
      // With 4 MB and 10 MB kept, a request for 3 MB takes the 4, one for 6 MB takes the 10, and
      // one for 20 MB also takes the 10, which the reserve below then grows.
      if (holds != bestHolds ? holds : (holds ? it->capacity() < best->capacity() : it->capacity() > best->capacity()))
        best = it;
    }
    if (best != g_kept.end()) {
      bytes = std::move(*best);
      g_kept.erase(best);
    }
  }
  bytes.clear();
  bytes.reserve(wanted);
  return bytes;
}

void KeepFileBuffer(std::vector<std::uint8_t>&& bytes) noexcept {
  if (bytes.capacity() == 0 || bytes.capacity() > kLargestKept) return;
  std::vector<std::uint8_t> dropped;  // freed outside the lock
  // Adding to the list may allocate and throw, and an exception leaving a noexcept function would
  // end the program.
  try {
    const std::lock_guard<std::mutex> hold(g_keptLock);
    if (g_kept.size() < kKeptBuffers) {
      g_kept.push_back(std::move(bytes));
      return;
    }
    // The larger are kept.
    auto smallest = std::min_element(g_kept.begin(), g_kept.end(),
                                     [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
    // With 4 MB and 10 MB kept, a 6 MB buffer pushes out the 4, while one of 3 MB, or another of 4
    // MB, stays with the caller.
    if (smallest->capacity() < bytes.capacity()) {
      dropped = std::move(*smallest);
      *smallest = std::move(bytes);
    }
  } catch (...) {
    // No room for the record: the memory goes.
  }
}

bool SaveLXFFV1InMemory(Archivers::MemoryStreamRW<>& stream, const SaveLXFFSource& source, bool onCores) {
  // Only a stream with no memory of its own, still at its start, gets a pooled buffer; one the
  // caller has reserved is kept. A save can thus draw two buffers, and this one stays with the
  // stream until its owner passes it to KeepFileBuffer.
  if (stream.Bytes().capacity() == 0 && stream.GetPos() == 0)
    stream.Bytes() = TakeFileBuffer(g_lastChunkSize.load(std::memory_order_relaxed) + kFileRoomBeside);
  return SaveLXFFV1With(stream, source, onCores, [](const KeyValueStore& store, Archivers::MemoryStreamRW<>& to) {
    SerializeWriteV1InMemory(store, to, {});
  });
}

LoadLXFFResult LoadLXFF(IArchiverStream& stream, LoadLXFFParams params) {
  // Whatever the store or the chunk readers throw on hostile bytes is a corrupt file.
  try {
    return Load(stream, params);
  } catch (...) {
    // Load's own result is lost in the unwinding, so a thrown failure looks like a returned one:
    // just the error.
    LoadLXFFResult result;
    result.error = ELoadLXFFError::DataIsCorrupt;
    return result;
  }
}

// The mode is not read here; Load tests for FixUnexpectedStylesNone before it calls. Nodes that
// are not paths are passed over.
void FixUnexpectedStyles(CNode& node, EFixUnexpectedStyles /*mode*/) {
  for (CNode& n : NodeRange(node)) {
    if (!n.IsPathNode()) continue;
    auto* path = dynamic_cast<CPathBase*>(&n);
    if (path == nullptr) continue;
    LineProperties& line = path->GetLine();
    if (line.m_type != 0 || line.m_join != 2 || line.m_cap != 2) {
      line.m_type = static_cast<LineType>(0);
      line.m_join = 2;
      line.m_cap = 2;
    }
  }
}

}  // namespace KyvSoftware::RorodIdev

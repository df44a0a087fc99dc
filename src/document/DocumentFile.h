#pragma once
// The drawing document file ("fyx"; "lxff" files hold the same): magic "%LXFF-v1%", a u16
// version 0, then a key-value store holding the document size, the grid, the background
// picture's file bytes and, under "rorod-idev-bytes", the root chunk of the drawing. The
// same bytes travel wherever a whole drawing does: files, clipboard, stored shapes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/IBitmap.h"
#include "draw/Root.h"
#include "fundamentals/ArchiverStream.h"
#include "fundamentals/ArchiverStreams.h"
#include "fundamentals/CommonTypes.h"
#include "fundamentals/Optional.h"

namespace KyvSoftware::RorodIdev {

class CNode;

struct GridSettings {
  optional<bool> showGrid;
  optional<std::uint8_t> gridOrigin;     // an IProperties::GridOrigin
  optional<float> gridSize;              // tenths of a millimetre
  optional<std::uint8_t> gridDivisions;  // an IProperties::GridDivisions
};

struct SaveLXFFSource {
  optional<CommonTypes::SizeI> documentSize;
  optional<GridSettings> grid;
  // Only the file bytes and the size are stored.
  BitmapData picture;
  const CRoot* root = nullptr;
};

enum EFixUnexpectedStyles : std::int32_t {
  FixUnexpectedStylesNone = 0,
  FixUnexpectedStylesSvgImport = 1,
  FixUnexpectedStylesDocumentLoad = 2,
};

struct LoadLXFFParams {
  bool renewUuids = true;            // every node gets a new UUID
  bool convertCardinalPaths = true;  // cardinal paths become KyvCurve paths in place
  EFixUnexpectedStyles fixStyles = FixUnexpectedStylesDocumentLoad;
};

enum class ELoadLXFFError : std::uint8_t {
  UnrecognisedFile = 0,
  DataIsCorrupt = 1,
  NewerVersion = 2,
};

enum class ELoadLXFFWarning : std::uint8_t {
  CannotDecodePicture = 0,  // loaded without the picture
  PictureTooLarge = 1,      // loaded without the picture: more pixels than the decoders take
};

// On error every member but error is empty, null or zero.
struct LoadLXFFResult {
  optional<ELoadLXFFError> error;
  optional<std::vector<ELoadLXFFWarning>> warnings;  // not engaged when there are none
  // Decoded picture, its file bytes and decoded size; the mode is not stored.
  BitmapData picture;
  // With PictureTooLarge: the size the picture's file declares.
  Graphics::PictureDimensions undecodedPictureSize;
  std::unique_ptr<CRoot> root;
  optional<CommonTypes::SizeI> documentSize;
  // Each present only when the file holds its key with the expected kind.
  optional<bool> showGrid;
  optional<std::uint8_t> gridOrigin;
  optional<float> gridSize;
  optional<std::uint8_t> gridDivisions;

  void AddWarning(ELoadLXFFWarning warning);
};

// Writes one document at the stream's position. Answers false on success and true when
// the document could not be written (part of it may then be in the stream). A drawing
// that LoadLXFF would refuse (DrawingSaveRefusal) is not written at all.
bool SaveLXFFV1(IArchiverStream& stream, const SaveLXFFSource& source);
// The same bytes written at the memory stream's position, without a copy of the whole; an
// empty stream takes memory kept from an earlier write (TakeFileBuffer). onCores: the
// drawing's top-level children are written on the process's pool.
bool SaveLXFFV1InMemory(Archivers::MemoryStreamRW<>& stream, const SaveLXFFSource& source, bool onCores = false);

// Room the file's bytes take beside the drawing's (keys, sizes, grid) short of a picture.
constexpr std::size_t kFileRoomBeside = std::size_t{4} << 10;
// Empty bytes with room for at least wanted, in memory an earlier write kept where there is
// some (its pages already in), on any thread.
std::vector<std::uint8_t> TakeFileBuffer(std::size_t wanted);
// The memory of bytes no longer read, kept for a later TakeFileBuffer: two of at most 32 MiB.
void KeepFileBuffer(std::vector<std::uint8_t>&& bytes) noexcept;

// Why the drawing cannot be saved, in words for the user: what of it a file would hold
// but LoadLXFF refuse (a point beyond the drawing range, a transform that is not finite).
// Empty when it can be saved.
optional<std::string> DrawingSaveRefusal(const CRoot& root);

// Reads one document at the stream's position. Never throws for what the bytes hold:
// every failure is an error of the result, and no partial drawing is returned.
LoadLXFFResult LoadLXFF(IArchiverStream& stream, LoadLXFFParams params);

// Gives every path under node (node included) whose line is not of type 0 with join 2 and
// cap 2 exactly those three, as a new line has; the other line fields and the fill stay.
// Both non-zero modes do the same.
void FixUnexpectedStyles(CNode& node, EFixUnexpectedStyles mode);

}  // namespace KyvSoftware::RorodIdev
